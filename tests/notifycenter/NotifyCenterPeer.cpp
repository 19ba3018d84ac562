// Another process on the same bus, for the notify center's tests.
//
//   notify_center_peer observe NAME   prints "listening", then "received NAME" when a post of
//                                     NAME arrives from another process; exits 1 after 20 s
//   notify_center_peer post NAME      posts NAME and exits
//   notify_center_peer malformed      sends the notify center's signal with a number in place of
//                                     the name, and exits
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include <systemd/sd-bus.h>

#include "notifycenter/ZBNotificationCenter.h"
#include "runtime/Autorelease.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "malformed") {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return 1;
    int result = sd_bus_emit_signal(bus, kr::kNotifyCenterObjectPath, kr::kNotifyCenterInterface,
                                    kr::kNotifyCenterSignal, "i", 5);
    if (result >= 0) result = sd_bus_flush(bus);
    sd_bus_flush_close_unref(bus);
    return result < 0 ? 1 : 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s observe|post NAME | malformed\n", argv[0]);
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
