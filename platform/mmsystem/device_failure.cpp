/*
 * Builds failure texts and keeps the first one under a mutex until it is taken; later ones are
 * dropped meanwhile.
 */
#include "mmsystem/device_failure.h"

#include <platform/device_listing.h>

#include <cstring>
#include <mutex>
#include <utility>

namespace orv::mm {

namespace {

std::mutex failure_mutex;
std::string first_failure;

}  // namespace

std::string write_failure(const std::string& host_path, int error_number) {
  return "cannot write " + host_path + ": " + std::strerror(error_number);
}

void note_device_failure(std::string text) {
  std::lock_guard guard(failure_mutex);
  if (first_failure.empty()) first_failure = std::move(text);
}

void note_playing_device_failed(std::string_view service, std::string_view name, std::string_view why) {
  std::string text(service);
  text += " \"";
  text += name;
  text += "\" failed: ";
  // With service "wave output", name "X" and no reason this gives: wave output "X" failed: the
  // device went away.
  text += why.empty() ? std::string_view("the device went away") : why;
  note_device_failure(std::move(text));
}

std::string take_device_failure() {
  std::lock_guard guard(failure_mutex);
  // Emptying the slot lets the next failure be kept.
  return std::exchange(first_failure, {});
}

}  // namespace orv::mm
