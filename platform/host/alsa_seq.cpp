// The ALSA sequencer: every port the host can write to is a MIDI output device (hardware, or a
// software synthesizer such as FluidSynth or TiMidity running as a client), every port it can read
// from a MIDI input device.
#include <alsa/asoundlib.h>
#include <platform/clock.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/host_modules.h"
#include "mmsystem/sink_gate.h"

namespace orv::host::alsa {

// Declared ahead because Client::open() calls it, while the definition stands at the end beside
// the handler it installs.
void silence_library_messages();

namespace {

// A port is known to ALSA by two numbers, its client's and its own within that client. The
// defaulted comparison lets find_port() match both at once.
struct PortAddress {
  int client = 0;
  int port = 0;
  bool operator==(const PortAddress&) const = default;
};

struct Port {
  mm::MidiPortInfo info;
  PortAddress address;
  // Set from the port's type bits. The output mapper prefers ports with this flag over bare MIDI
  // connections.
  bool synth = false;
};

// The detour through unsigned char matters: std::tolower is undefined for negative values, which
// bytes of a UTF-8 name are where char is signed.
std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A sequencer client of our own for one purpose (listing, one output, one input).
class Client {
 public:
  // Returns null on failure, with the reason in `why` if the caller gave one. The client closes
  // its handle when destroyed, so callers can return early at any later step without cleaning up.
  static std::unique_ptr<Client> open(int mode, std::string* why = nullptr) {
    // Without the device node alsa-lib would also complain on stderr at every look.
    if (::access("/dev/snd/seq", R_OK | W_OK) != 0) {
      if (why) *why = "no /dev/snd/seq on this host";
      return nullptr;
    }
    silence_library_messages();
    snd_seq_t* seq = nullptr;
    const int err = snd_seq_open(&seq, "default", mode, 0);
    if (err < 0) {
      if (why) *why = std::string("cannot open the ALSA sequencer: ") + snd_strerror(err);
      return nullptr;
    }
    snd_seq_set_client_name(seq, "Orvane");
    return std::unique_ptr<Client>(new Client(seq));
  }
  // Closing the handle also removes the ports and subscriptions that were made through it.
  ~Client() { snd_seq_close(seq_); }
  snd_seq_t* seq() const { return seq_; }

  // Ports with the capabilities asked for (write: we can send to them; read: we can read them),
  // leaving out the system client and our own ports.
  std::vector<Port> ports(unsigned caps) const {
    std::vector<Port> out;
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    // These allocate on the stack and last until the function returns, so they stay outside the
    // loops and are refilled for each client and port.
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    const int self = snd_seq_client_id(seq_);
    // Starting at -1 makes the first query return the lowest client. The port number is reset to
    // -1 for each client for the same reason.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq_, client) >= 0) {
      const int id = snd_seq_client_info_get_client(client);
      if (id == SND_SEQ_CLIENT_SYSTEM || id == self) continue;
      snd_seq_port_info_set_client(port, id);
      snd_seq_port_info_set_port(port, -1);
      while (snd_seq_query_next_port(seq_, port) >= 0) {
        // All the requested bits must be there: a port that can be written but not subscribed to
        // is skipped when both are asked for.
        if ((snd_seq_port_info_get_capability(port) & caps) != caps) continue;
        if (snd_seq_port_info_get_capability(port) & SND_SEQ_PORT_CAP_NO_EXPORT) continue;
        Port p;
        p.address = {id, snd_seq_port_info_get_port(port)};
        const unsigned type = snd_seq_port_info_get_type(port);
        p.synth = type & (SND_SEQ_PORT_TYPE_SYNTH | SND_SEQ_PORT_TYPE_SYNTHESIZER | SND_SEQ_PORT_TYPE_SOFTWARE);
        // The ": " between client and port name is what find_port() splits on, so the two must
        // change together.
        p.info.name = std::string(snd_seq_client_info_get_name(client)) + ": " + snd_seq_port_info_get_name(port);
        p.info.address = std::to_string(p.address.client) + ":" + std::to_string(p.address.port);
        p.info.technology = p.synth ? MOD_SYNTH : MOD_MIDIPORT;
        out.push_back(std::move(p));
      }
    }
    return out;
  }

 private:
  // Private, so that open() is the one way to get a Client and seq_ is a handle that did open.
  explicit Client(snd_seq_t* seq) : seq_(seq) {}
  snd_seq_t* seq_;
};

// "128:0", or a name (or its start) of the client or the port, ignoring case.
std::ptrdiff_t find_port(const std::vector<Port>& ports, std::string_view wanted) {
  int client = -1, port = -1;
  // Only a text that yields both numbers counts as an address: "128:0" gives client 128 and port
  // 0, while "128" or "fluid" goes on to the name search. An address that matches no port fails at
  // once and is not tried as a name.
  if (std::sscanf(std::string(wanted).c_str(), "%d:%d", &client, &port) == 2) {
    for (std::size_t i = 0; i < ports.size(); ++i) {
      if (ports[i].address == PortAddress{client, port}) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  }
  const std::string w = lower(std::string(wanted));
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const std::string name = lower(ports[i].info.name);
    // Matches the client name's start or the port name's start.
    const auto colon = name.find(": ");
    // The first match in list order wins. For a port listed as "TiMidity: TiMidity port 0", both
    // "timi" and "timidity port" match. Since ": " was found, colon + 2 is at most the length of
    // the name, so compare() cannot throw.
    if (name.rfind(w, 0) == 0 || (colon != std::string::npos && name.compare(colon + 2, w.size(), w) == 0)) {
      return static_cast<std::ptrdiff_t>(i);
    }
  }
  return -1;
}

// An open output: its own sequencer client with one port, subscribed to the destination. Messages
// arrive as raw MIDI bytes and leave as sequencer events that the encoder makes from them.
class AlsaOutPort final : public mm::MidiOutPort {
 public:
  AlsaOutPort(std::unique_ptr<Client> client, int own_port, PortAddress dest, snd_midi_event_t* encoder)
      : client_(std::move(client)), own_port_(own_port), dest_(dest), encoder_(encoder) {}
  ~AlsaOutPort() override {
    // The destructor's body runs before client_ is destroyed, so the handle is still open here.
    snd_seq_drain_output(client_->seq());
    snd_midi_event_free(encoder_);
  }

  MMRESULT send(std::span<const std::uint8_t> message) override {
    // Drops what an earlier message may have left half encoded, so that its bytes cannot run into
    // this one.
    snd_midi_event_reset_encode(encoder_);
    std::size_t pos = 0;
    while (pos < message.size()) {
      snd_seq_event_t ev;
      snd_seq_ev_clear(&ev);
      // One call stops after the first complete event and reports the bytes it used, so a buffer
      // with several messages takes several rounds. The payload of a sysex event points into the
      // encoder's own buffer, so each event has to be sent before the next call.
      const long used = snd_midi_event_encode(encoder_, message.data() + pos, static_cast<long>(message.size() - pos), &ev);
      if (used <= 0) {
        failure_ = "ALSA could not encode a message";
        return MMSYSERR_ERROR;
      }
      pos += static_cast<std::size_t>(used);
      if (ev.type == SND_SEQ_EVENT_NONE) continue;  // needs more bytes
      snd_seq_ev_set_source(&ev, own_port_);
      snd_seq_ev_set_dest(&ev, dest_.client, dest_.port);
      // Direct means no queue and no timestamp: the event is delivered at once, and the timing is
      // up to the caller.
      snd_seq_ev_set_direct(&ev);
      // A port that went away (the synthesizer quit) refuses the event.
      if (const int err = snd_seq_event_output_direct(client_->seq(), &ev); err < 0) {
        failure_ = "cannot send to " + std::to_string(dest_.client) + ":" + std::to_string(dest_.port) + ": " +
                   snd_strerror(err);
        return MMSYSERR_NODRIVER;
      }
    }
    return MMSYSERR_NOERROR;
  }

  std::string failure() const override { return failure_; }

 private:
  std::unique_ptr<Client> client_;
  int own_port_;
  PortAddress dest_;
  snd_midi_event_t* encoder_;
  std::string failure_;  // the last send that failed
};

class AlsaOutDriver final : public mm::MidiOutDriver {
 public:
  AlsaOutDriver(std::unique_ptr<Client> lister, std::string wanted) : lister_(std::move(lister)), wanted_(std::move(wanted)) {}

  std::vector<mm::MidiPortInfo> ports() override {
    std::vector<mm::MidiPortInfo> out;
    for (auto& p : list()) out.push_back(p.info);
    return out;
  }

  // Picks the port for the MIDI mapper. A port named in wanted_ must match, with no fallback to
  // another one; with no name given, any port will do, synthesizers first.
  MMRESULT mapper_port(std::size_t& index) override {
    const auto ports = list();
    if (ports.empty()) return MMSYSERR_NODRIVER;
    if (!wanted_.empty()) {
      const auto i = find_port(ports, wanted_);
      if (i < 0) return MIDIERR_NODEVICE;
      index = static_cast<std::size_t>(i);
      return MMSYSERR_NOERROR;
    }
    // The first synthesizer: what plays a song as written; a bare MIDI port may have nothing on it.
    const auto synth = std::find_if(ports.begin(), ports.end(), [](const Port& p) { return p.synth; });
    // The list is not empty here, so index 0 is valid. With a bare MIDI port first and a
    // synthesizer second, the result is 1.
    index = synth == ports.end() ? 0 : static_cast<std::size_t>(synth - ports.begin());
    return MMSYSERR_NOERROR;
  }

  std::string mapper_reason() override {
    const auto ports = list();
    std::size_t index = 0;
    if (mapper_port(index) != MMSYSERR_NOERROR) {
      return wanted_.empty() ? "no ALSA port to play to" : "no ALSA port matches \"" + wanted_ + "\"";
    }
    const auto& p = ports[index];
    if (!wanted_.empty()) return p.info.address + " " + p.info.name + " (named in the setting)";
    return p.info.address + " " + p.info.name + (p.synth ? " (the first synthesizer port)" : " (no synthesizer: the first port)");
  }

  // The index counts in a list taken now, as ports come and go with their clients, so it is
  // checked against that list. Each opened port gets a sequencer client of its own, apart from the
  // lister.
  MMRESULT open(std::size_t index, std::unique_ptr<mm::MidiOutPort>& port) override {
    const auto ports = list();
    if (index >= ports.size()) return MIDIERR_NODEVICE;
    auto client = Client::open(SND_SEQ_OPEN_OUTPUT);
    if (!client) return MMSYSERR_NODRIVER;
    // Capabilities are seen from the other side: others read from a port that we send from. This
    // is why it carries READ here, while list() looks for destinations with WRITE.
    const int own = snd_seq_create_simple_port(client->seq(), "Orvane MIDI out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                               SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (own < 0) return MMSYSERR_NOMEM;
    const PortAddress dest = ports[index].address;
    if (int err = snd_seq_connect_to(client->seq(), own, dest.client, dest.port); err < 0) {
      // Busy means that the port exists but its subscription is taken, which is reported
      // differently from a port that is gone.
      return err == -EBUSY ? MIDIERR_NOTREADY : MIDIERR_NODEVICE;
    }
    snd_midi_event_t* encoder = nullptr;
    if (snd_midi_event_new(65536, &encoder) < 0) return MMSYSERR_NOMEM;
    snd_midi_event_no_status(encoder, 1);  // every message carries its status byte
    port = std::make_unique<AlsaOutPort>(std::move(client), own, dest, encoder);
    return MMSYSERR_NOERROR;
  }

 private:
  std::vector<Port> list() {
    // Calls from several threads share the one lister handle, and a listing is a long series of
    // queries on it, so it runs under the lock. The lock is not held by the callers, which lets
    // mapper_reason() call mapper_port() after list().
    std::lock_guard guard(mutex_);
    return lister_->ports(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
  }

  std::mutex mutex_;
  std::unique_ptr<Client> lister_;
  std::string wanted_;
};

// Input: a thread waits for events on our port, decodes them to bytes and hands them on.
class AlsaInPort final : public mm::MidiInPort {
 public:
  AlsaInPort(std::unique_ptr<Client> client, snd_midi_event_t* decoder) : client_(std::move(client)), decoder_(decoder) {}
  ~AlsaInPort() override {
    stop();
    snd_midi_event_free(decoder_);
  }

  MMRESULT start(mm::MidiInSink& sink) override {
    // Ends a previous run first: assigning to a std::thread that is still joinable would terminate
    // the program.
    stop();
    gate_ = std::make_shared<mm::SinkGate<mm::MidiInSink>>(&sink);
    running_ = true;
    // The thread holds its own reference to the gate, so the gate lives as long as the loop uses
    // it.
    thread_ = std::thread([this, gate = gate_] { run(*gate); });
    return MMSYSERR_NOERROR;
  }

  void stop() override {
    running_ = false;
    // Waits for the thread, so once stop() returns the loop makes no more calls into the sink. On
    // a port that was never started there is neither thread nor gate, and nothing happens.
    if (thread_.joinable()) thread_.join();
    if (gate_) gate_->close();
  }

 private:
  void run(mm::SinkGate<mm::MidiInSink>& gate) {
    snd_seq_t* seq = client_->seq();
    const int count = snd_seq_poll_descriptors_count(seq, POLLIN);
    std::vector<pollfd> fds(static_cast<std::size_t>(count));
    snd_seq_poll_descriptors(seq, fds.data(), static_cast<unsigned>(count), POLLIN);
    std::vector<std::uint8_t> sysex;
    while (running_) {
      // Short waits, so that stop() is answered within 50 ms without a wake-up pipe.
      if (poll(fds.data(), fds.size(), 50) <= 0) continue;
      snd_seq_event_t* ev = nullptr;
      // Reads until the library's input buffer is empty, then goes back to waiting. running_ is
      // tested here too, so that a steady stream of events cannot hold up stop().
      while (running_ && snd_seq_event_input(seq, &ev) >= 0 && ev) {
        // Taken right after the event is read, before decoding, so the time is closest to its
        // arrival.
        const std::int64_t now = orv::clock::now_us();
        if (ev->type == SND_SEQ_EVENT_SYSEX) {
          const auto* data = static_cast<const std::uint8_t*>(ev->data.ext.ptr);
          // The payload belongs to the sequencer's input buffer, so the sink is given a copy. Each
          // sysex event is passed on as it came; pieces are not joined here.
          std::vector<std::uint8_t> bytes(data, data + ev->data.ext.len);
          gate.call([&](mm::MidiInSink& sink) { sink.sysex(bytes, now); });
        } else {
          std::uint8_t bytes[16];
          const long n = snd_midi_event_decode(decoder_, bytes, sizeof bytes, ev);
          // Events without a MIDI form, such as the notice that a connection was made, decode to a
          // negative count and are dropped.
          if (n > 0) gate.call([&](mm::MidiInSink& sink) { sink.short_message({bytes, static_cast<std::size_t>(n)}, now); });
        }
        if (snd_seq_event_input_pending(seq, 0) <= 0) break;
      }
    }
  }

  std::unique_ptr<Client> client_;
  snd_midi_event_t* decoder_;
  std::shared_ptr<mm::SinkGate<mm::MidiInSink>> gate_;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

class AlsaInDriver final : public mm::MidiInDriver {
 public:
  AlsaInDriver(std::unique_ptr<Client> lister, std::string wanted) : lister_(std::move(lister)), wanted_(std::move(wanted)) {}

  std::vector<mm::MidiPortInfo> ports() override {
    std::vector<mm::MidiPortInfo> out;
    for (auto& p : list()) out.push_back(p.info);
    return out;
  }
  // As for output, a named port must match. Without a name the first port is taken, as
  // synthesizers have no precedence for input.
  MMRESULT mapper_port(std::size_t& index) override {
    const auto ports = list();
    if (ports.empty()) return MMSYSERR_NODRIVER;
    index = 0;
    if (!wanted_.empty()) {
      const auto i = find_port(ports, wanted_);
      if (i < 0) return MIDIERR_NODEVICE;
      index = static_cast<std::size_t>(i);
    }
    return MMSYSERR_NOERROR;
  }
  MMRESULT open(std::size_t index, std::unique_ptr<mm::MidiInPort>& port) override {
    const auto ports = list();
    if (index >= ports.size()) return MIDIERR_NODEVICE;
    auto client = Client::open(SND_SEQ_OPEN_INPUT);
    if (!client) return MMSYSERR_NODRIVER;
    // The input loop relies on this: with nothing to read, snd_seq_event_input() must return an
    // error instead of blocking, or stop() would wait for the next event.
    snd_seq_nonblock(client->seq(), 1);
    const int own = snd_seq_create_simple_port(client->seq(), "Orvane MIDI in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                               SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (own < 0) return MMSYSERR_NOMEM;
    const PortAddress src = ports[index].address;
    if (int err = snd_seq_connect_from(client->seq(), own, src.client, src.port); err < 0) {
      return err == -EBUSY ? MIDIERR_NOTREADY : MIDIERR_NODEVICE;
    }
    snd_midi_event_t* decoder = nullptr;
    if (snd_midi_event_new(256, &decoder) < 0) return MMSYSERR_NOMEM;
    snd_midi_event_no_status(decoder, 1);  // full status bytes: the callback packs them
    port = std::make_unique<AlsaInPort>(std::move(client), decoder);
    return MMSYSERR_NOERROR;
  }

 private:
  std::vector<Port> list() {
    std::lock_guard guard(mutex_);
    return lister_->ports(SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
  }
  std::mutex mutex_;
  std::unique_ptr<Client> lister_;
  std::string wanted_;
};

}  // namespace

// Null when the sequencer cannot be opened. The lister made here stays open for the driver's life
// and serves the listings only.
std::unique_ptr<mm::MidiOutDriver> make_midi_out(std::string_view port) {
  auto lister = Client::open(SND_SEQ_OPEN_DUPLEX);
  if (!lister) return nullptr;
  return std::make_unique<AlsaOutDriver>(std::move(lister), std::string(port));
}

std::unique_ptr<mm::MidiInDriver> make_midi_in(std::string_view port) {
  auto lister = Client::open(SND_SEQ_OPEN_DUPLEX);
  if (!lister) return nullptr;
  return std::make_unique<AlsaInDriver>(std::move(lister), std::string(port));
}

namespace {
// Has the signature of alsa-lib's error handler and discards the message. Failures still reach the
// callers as error codes.
void quiet(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

// The handler belongs to the library, not to one client, so this silences alsa-lib for the whole
// process.
void silence_library_messages() { snd_lib_error_set_handler(&quiet); }

// Opens a client just to see whether it works; it is closed again on return.
std::string status() {
  std::string why;
  if (auto client = Client::open(SND_SEQ_OPEN_DUPLEX, &why)) return "ALSA sequencer is there";
  return why;
}

}  // namespace orv::host::alsa

// C linkage and default visibility keep the symbol's plain name exported, so that it can be looked
// up by that name. The table is static, so the pointer stays valid after the call.
extern "C" __attribute__((visibility("default"))) const orv::host::AlsaModule* orvane_host_alsa_module() {
  namespace alsa = orv::host::alsa;
  static const orv::host::AlsaModule table{orv::host::kHostModuleVersion, &alsa::make_midi_out, &alsa::make_midi_in,
                                           &alsa::status, &alsa::silence_library_messages};
  return &table;
}
