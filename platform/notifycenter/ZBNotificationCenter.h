// The system-wide notify center: a notification posted here reaches the observers of every
// process on the bus, this one included.
//
//   ZBNotificationCenterPostNotification(ZBNotificationCenterGetOskelNotifyCenter(),
//                                        TVJNimbraAccountDidChangeOskelNotification, nullptr, nullptr, true);
//
// A post is delivered at once, on the posting thread, to the observers of this process, and is
// broadcast on the D-Bus session bus (the bus that DBUS_SESSION_BUS_ADDRESS names, else the
// user's) as the signal com.quorvane.NotifyCenter.Notification (one string: the name) from the
// object /com/quorvane/NotifyCenter, so that `busctl monitor` or `dbus-monitor` sees it and the
// notify centers of other processes hand it to their observers, on their listening thread. Only
// the name crosses processes; object and user information stay in the posting process. When no
// bus can be reached, posts still reach this process's observers, and the log says so once;
// posting never fails.
//
// Every function may be called from any thread. Observers run without any lock of the center
// held, so an observer may post, add or remove observers.
#pragma once

#include <cstdint>
#include <functional>

#include "base/KRDictionary.h"
#include "base/KRString.h"
#include "runtime/KRObject.h"
#include "runtime/Strong.h"

class KR_EXPORT ZBNotificationCenter : public KRObject {
  KR_OBJECT(ZBNotificationCenter);

 protected:
  ZBNotificationCenter() = default;
};

// The system-wide notify center of the process; it lives as long as the process.
KR_EXPORT ZBNotificationCenter* ZBNotificationCenterGetOskelNotifyCenter();

// Posts `name` with `object` and `userInfo` (both may be null). A null center or name posts
// nothing. Delivery within the process is immediate whatever `deliverImmediately` says.
KR_EXPORT void ZBNotificationCenterPostNotification(ZBNotificationCenter* center, KRString* name, const void* object,
                                                    KRDictionary* userInfo, bool deliverImmediately);

namespace kr {

// A notification as an observer receives it.
struct PostedNotification {
  Strong<KRString> name;
  const void* object = nullptr;     // always null for one from another process
  Strong<KRDictionary> userInfo;    // always null for one from another process
  bool deliverImmediately = true;
  bool fromAnotherProcess = false;
};

using NotifyObserver = std::function<void(const PostedNotification&)>;

// Adds an observer of `name` (of every name when null) and answers a token for removing it.
// When this is the first observer, the center starts listening on the bus, and returns once it
// listens (or found no bus), so that a post made after this returns reaches the observer.
KR_EXPORT uint64_t addNotifyObserver(ZBNotificationCenter* center, KRString* name, NotifyObserver observer);
// After this returns, the observer is not called again (a call under way may still finish).
KR_EXPORT void removeNotifyObserver(ZBNotificationCenter* center, uint64_t token);

// Whether posts of this process reach the bus: false before the first post and when no bus
// could be reached.
KR_EXPORT bool notifyCenterReachesBus(ZBNotificationCenter* center);

// The bus names of the signal.
inline constexpr const char* kNotifyCenterObjectPath = "/com/quorvane/NotifyCenter";
inline constexpr const char* kNotifyCenterInterface = "com.quorvane.NotifyCenter";
inline constexpr const char* kNotifyCenterSignal = "Notification";

}  // namespace kr
