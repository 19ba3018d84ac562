// The names under which the timer library's two global services are looked up: the alarm
// service and the timer service. A program that may reach them lists these in its rights.
#pragma once

inline constexpr const char* kHLAlarmServiceName = "com.quorvane.timer.alarms";
inline constexpr const char* kHLTimerServiceName = "com.quorvane.timer.timers";
