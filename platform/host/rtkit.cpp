// The rtkit client: asks the desktop's RealtimeKit service, over the system D-Bus, for real-time
// scheduling of one of our threads, as sound servers do for theirs.
// (The platform's headers come first: dbus.h defines TRUE and FALSE as macros.)
#include "host/host_modules.h"

#include <dbus/dbus.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>

namespace orv::host::rtkit {

namespace {

// rtkit grants only threads whose process caps its real-time CPU time; it then demotes a thread
// that runs that long without blocking. 200 ms is its usual ceiling.
constexpr rlim_t kRealtimeBudgetUs = 200000;

std::string failure(DBusError& error, const char* what) {
  std::string why = std::string(what) + (dbus_error_is_set(&error) ? std::string(": ") + error.message : "");
  dbus_error_free(&error);
  return why;
}

}  // namespace

std::string make_thread_realtime(long tid, int priority) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_RTTIME, &limit) == 0 && (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > kRealtimeBudgetUs)) {
    limit.rlim_cur = limit.rlim_max = kRealtimeBudgetUs;
    if (::setrlimit(RLIMIT_RTTIME, &limit) != 0) return "rtkit: cannot cap RLIMIT_RTTIME";
  }
  DBusError error;
  dbus_error_init(&error);
  // A private connection, closed here: the platform keeps nothing of D-Bus between requests.
  DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SYSTEM, &error);
  if (bus == nullptr) return failure(error, "rtkit: no system bus");
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  DBusMessage* call = dbus_message_new_method_call("org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1",
                                                   "org.freedesktop.RealtimeKit1", "MakeThreadRealtime");
  std::string why;
  if (call == nullptr) {
    why = "rtkit: out of memory";
  } else {
    const dbus_uint64_t thread = static_cast<dbus_uint64_t>(tid);
    const dbus_uint32_t level = static_cast<dbus_uint32_t>(priority);
    if (!dbus_message_append_args(call, DBUS_TYPE_UINT64, &thread, DBUS_TYPE_UINT32, &level, DBUS_TYPE_INVALID)) {
      why = "rtkit: out of memory";
    } else if (DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, 1000, &error)) {
      dbus_message_unref(reply);
    } else {
      why = failure(error, "rtkit refused");
    }
    dbus_message_unref(call);
  }
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return why;
}

}  // namespace orv::host::rtkit

extern "C" __attribute__((visibility("default"))) const orv::host::RtkitModule* orvane_host_rtkit_module() {
  static const orv::host::RtkitModule table{orv::host::kHostModuleVersion, &orv::host::rtkit::make_thread_realtime};
  return &table;
}
