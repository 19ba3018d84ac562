// Points, sizes and rectangles, in points, as doubles: the geometry of the user-interface
// toolkit, and of the values that the extension channel carries.
#pragma once

#include <string_view>

struct KRPoint {
  double x = 0;
  double y = 0;
  static constexpr std::string_view kTypeEncoding = "{KRPoint=dd}";
  friend bool operator==(const KRPoint&, const KRPoint&) = default;
};

struct KRSize {
  double width = 0;
  double height = 0;
  static constexpr std::string_view kTypeEncoding = "{KRSize=dd}";
  friend bool operator==(const KRSize&, const KRSize&) = default;
};

struct KRRect {
  KRPoint origin;
  KRSize size;
  static constexpr std::string_view kTypeEncoding = "{KRRect={KRPoint=dd}{KRSize=dd}}";
  friend bool operator==(const KRRect&, const KRRect&) = default;
};
