# Shared by the drivers of the X journeys, which source it after defining fail().

# await_exit PID POLLS MESSAGE: waits up to POLLS x 50 ms for process PID to end, else fails.
await_exit() {
  _polls=0
  while kill -0 "$1" 2>/dev/null; do
    _polls=$((_polls + 1)); [ $_polls -le "$2" ] || fail "$3"
    sleep 0.05
  done
}
