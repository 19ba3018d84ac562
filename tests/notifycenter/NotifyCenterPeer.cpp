// Another process on the same bus, for the notify center's tests.
//
//   notify_center_peer observe NAME   prints "listening", then "received NAME" when a post of
//                                     NAME arrives from another process; exits 1 after 20 s
//   notify_center_peer post NAME      posts NAME and exits
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "notifycenter/ZBNotificationCenter.h"
#include "runtime/Autorelease.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s observe|post NAME\n", argv[0]);
    return 2;
  }
  kr::AutoreleaseScope scope;
  std::string mode = argv[1];
  kr::Strong<KRString> name = KRString::make(argv[2]);
  ZBNotificationCenter* center = ZBNotificationCenterGetOskelNotifyCenter();
  if (mode == "post") {
    ZBNotificationCenterPostNotification(center, name, nullptr, nullptr, true);
    return kr::notifyCenterReachesBus(center) ? 0 : 1;
  }
  std::mutex lock;
  std::condition_variable arrived;
  bool received = false;
  kr::addNotifyObserver(center, name, [&](const kr::PostedNotification& notification) {
    if (!notification.fromAnotherProcess) return;
    std::lock_guard<std::mutex> guard(lock);
    received = true;
    arrived.notify_all();
  });
  std::printf("listening\n");
  std::fflush(stdout);
  std::unique_lock<std::mutex> guard(lock);
  if (!arrived.wait_for(guard, std::chrono::seconds(20), [&] { return received; })) return 1;
  std::printf("received %s\n", argv[2]);
  return 0;
}
