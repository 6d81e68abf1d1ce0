// cdaudio over a CD drive, with a drive of the test's own in place of the host's (this machine has
// none): the table of contents becomes tracks, the door and the disc change what the device
// reports, data tracks do not play, and the audio read from the drive reaches the wave output.
#include <platform/mmsystem.h>

#include <mutex>
#include <string>
#include <vector>

#include "mci/cd_drive.h"
#include "mci_fixture.h"
#include "support/wav_writer.h"

namespace {

using orv::mci::DriveState;
using orv::mci::kAudioSectorBytes;
using orv::mci::Toc;
using orv::testing::Notice;
using orv::testing::read_file_bytes;
using orv::testing::wav_image;

// What the test drive holds, shared with the test that changes it by hand.
struct Disc {
  // TestDrive's overrides hold this while they touch the fields below, and so do the test's own
  // changes once a device is open.
  std::mutex mutex;
  DriveState state = DriveState::disc;
  // A one-shot flag: the test sets it, and the next media_changed() call takes it.
  bool changed = false;
  Toc toc;
  std::vector<std::uint8_t> sectors;  // from lba 0
  int ejects = 0;
  int closes = 0;
  std::vector<std::string> opened;  // the devices asked for
};

// Works on a Disc it shares with the fixture, so a change made by the test shows in a drive that
// is already open, and two opened drives act on the same disc.
class TestDrive final : public orv::mci::CdDrive {
 public:
  explicit TestDrive(std::shared_ptr<Disc> disc) : disc_(std::move(disc)) {}
  DriveState state() override {
    std::lock_guard guard(disc_->mutex);
    return disc_->state;
  }
  bool media_changed() override {
    std::lock_guard guard(disc_->mutex);
    // Reads and clears in one step under the lock, so one swap is reported once; a second call
    // gives false until the test sets the flag again.
    return std::exchange(disc_->changed, false);
  }
  bool read_toc(Toc& toc) override {
    std::lock_guard guard(disc_->mutex);
    toc = disc_->toc;
    return true;
  }
  bool eject() override {
    std::lock_guard guard(disc_->mutex);
    ++disc_->ejects;
    disc_->state = DriveState::tray_open;
    return true;
  }
  bool close_tray() override {
    std::lock_guard guard(disc_->mutex);
    ++disc_->closes;
    // What the closed tray holds follows from the table of contents: no tracks means no disc. The
    // changed flag is left as it was.
    disc_->state = disc_->toc.tracks.empty() ? DriveState::no_disc : DriveState::disc;
    return true;
  }
  bool read_audio(std::uint32_t lba, std::span<std::uint8_t> out) override {
    std::lock_guard guard(disc_->mutex);
    // The sector number is widened before the multiplication, so the byte offset is not computed
    // in 32 bits.
    const std::size_t at = std::size_t{lba} * kAudioSectorBytes;
    // Takes whole sectors that lie inside the image. With 160 sectors, one sector at lba 159 ends
    // exactly at the image's end and is read; two sectors from there fail, and nothing is copied.
    if (out.size() % kAudioSectorBytes != 0 || at + out.size() > disc_->sectors.size()) return false;
    std::copy_n(disc_->sectors.begin() + static_cast<long>(at), out.size(), out.begin());
    return true;
  }

 private:
  std::shared_ptr<Disc> disc_;
};

class CdDrive : public orv::testing::MciTest {
 protected:
  void SetUp() override {
    MciTest::SetUp();
    capture_ = temp_.at("played.wav");
    out_ = std::make_unique<orv::testing::ScopedEnv>("ORVANE_WAVE_OUT", "capture:" + capture_);
    // The opener notes the device path before deciding the outcome, so refused opens are recorded
    // too. It captures its own shared_ptr, which keeps the Disc alive for as long as the opener
    // stays installed.
    orv::mci::set_drive_opener([disc = disc_](const std::string& device) -> std::unique_ptr<orv::mci::CdDrive> {
      {
        std::lock_guard guard(disc->mutex);
        disc->opened.push_back(device);
      }
      // A null drive stands for a device that cannot be opened; the test of missing drives expects
      // MCIERR_HARDWARE from it.
      if (device == "/dev/gone") return nullptr;
      return std::make_unique<TestDrive>(disc);
    });
    // Audio from sector 10: tracks of 75 and 30 sectors, then a data track of 45.
    disc_->toc = {{{1, false, 10}, {2, false, 85}, {3, true, 115}}, 160};
    // As many sectors as the disc's end in the table of contents: the data track starts at 115 and
    // runs 45 sectors, to 160.
    disc_->sectors = orv::testing::pattern_bytes(160 * kAudioSectorBytes, 5);
  }
  void TearDown() override {
    // Null brings back the host's own drive code. The opener is set for the whole process, so
    // without this later tests would still get this test's drive.
    orv::mci::set_drive_opener(nullptr);
    MciTest::TearDown();
  }
  // Assigning over env_ without the reset would build the new ScopedEnv first and destroy the old
  // one after it, and the old one would then put its earlier value over the new setting.
  void use_setting(const std::string& setting) {
    env_.reset();  // first: it puts back what was there before it
    env_ = std::make_unique<orv::testing::ScopedEnv>("ORVANE_CDAUDIO", setting);
  }
  MCIDEVICEID open_drive(const std::string& setting = "/dev/sr0") {
    use_setting(setting);
    MCIDEVICEID id = 0;
    EXPECT_EQ(open_type("cdaudio", id), 0u);
    return id;
  }
  // The bytes of sectors from up to but not including to, counted from lba 0 and not from the
  // first track.
  std::vector<std::uint8_t> sectors(std::size_t from, std::size_t to) const {
    return {disc_->sectors.begin() + static_cast<long>(from * kAudioSectorBytes),
            disc_->sectors.begin() + static_cast<long>(to * kAudioSectorBytes)};
  }
  // Sets both fields under one lock, so the device cannot see the new state with the old flag.
  void set_disc(DriveState state, bool changed) {
    std::lock_guard guard(disc_->mutex);
    disc_->state = state;
    disc_->changed = changed;
  }

  std::shared_ptr<Disc> disc_ = std::make_shared<Disc>();
  std::string capture_;
  std::unique_ptr<orv::testing::ScopedEnv> out_;
  std::unique_ptr<orv::testing::ScopedEnv> env_;
};

TEST_F(CdDrive, TheTableOfContentsGivesTracksAndTheirAudioPlaysFromTheDrive) {
  const MCIDEVICEID id = open_drive();
  ASSERT_NE(id, 0u);
  EXPECT_EQ(disc_->opened, std::vector<std::string>{"/dev/sr0"});
  EXPECT_EQ(status(id, MCI_STATUS_NUMBER_OF_TRACKS), 3u);
  // Devices start in TMSF, where a track's start is its own number with zero time. Lengths come as
  // MSF: 75 sectors are one second, and the last track's 45 sectors reach to the disc's end.
  EXPECT_EQ(status(id, MCI_STATUS_POSITION, 2), MCI_MAKE_TMSF(2, 0, 0, 0));
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH, 1), MCI_MAKE_MSF(0, 1, 0));
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH, 3), MCI_MAKE_MSF(0, 0, 45));
  ASSERT_EQ(set_format(id, MCI_FORMAT_MILLISECONDS), 0u);
  // Positions count from the first track's start, not from sector 0: (85 - 10) / 75 is 1 s. The
  // whole length, (160 - 10) / 75 = 2 s, includes the data track.
  EXPECT_EQ(status(id, MCI_STATUS_POSITION, 2), 1000u);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH), 2000u);

  // From half way into track 1: the play ends where the data track begins.
  ASSERT_EQ(play(id, MCI_NOTIFY | MCI_FROM, 500), 0u);
  advance_ms(400);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
  EXPECT_EQ(status(id, MCI_STATUS_CURRENT_TRACK), 1u);
  // The data track starts at (115 - 10) / 75 = 1.4 s, so a play from 0.5 s lasts 0.9 s and its
  // notice comes at 900000 us. The position then rests on track 3, and a play from 1500 ms falls
  // inside it and is refused.
  advance_ms(500);
  EXPECT_EQ(notices(), (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(id), 900000}}));
  EXPECT_EQ(status(id, MCI_STATUS_CURRENT_TRACK), 3u);
  EXPECT_EQ(play(id, MCI_FROM, 1500), MCIERR_HARDWARE);
  ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, 0), 0u);
  // Sector 10 is position 0: half of track 1 starts 37.5 sectors on.
  const auto audio = sectors(10, 115);
  // 22050 frames of 4 bytes are 88200 bytes, the half second skipped at the start of track 1.
  EXPECT_EQ(read_file_bytes(capture_), wav_image(44100, 2, 16, {audio.begin() + 22050 * 4, audio.end()}));
}

TEST_F(CdDrive, TheDoorAndTheDiscDecideTheMode) {
  const MCIDEVICEID id = open_drive();
  ASSERT_EQ(set_format(id, MCI_FORMAT_MILLISECONDS), 0u);
  ASSERT_EQ(play(id, MCI_NOTIFY), 0u);
  advance_ms(100);
  // Opening the door ends the running play as aborted, at the 100 ms the clock has reached, before
  // the mode is asked for.
  ASSERT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_DOOR_OPEN, 0), 0u);
  EXPECT_EQ(notices(), (std::vector<Notice>{{MCI_NOTIFY_ABORTED, static_cast<LPARAM>(id), 100000}}));
  EXPECT_EQ(disc_->ejects, 1);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_OPEN);
  EXPECT_EQ(status(id, MCI_STATUS_MEDIA_PRESENT), FALSE);
  EXPECT_EQ(play(id, 0), MCIERR_DEVICE_NOT_READY);
  ASSERT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_DOOR_CLOSED, 0), 0u);
  EXPECT_EQ(disc_->closes, 1);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 0u);

  struct Case {
    DriveState state;
    DWORD mode;
    DWORD ready;
  };
  const Case cases[] = {
      {DriveState::no_disc, MCI_MODE_NOT_READY, FALSE},
      {DriveState::not_ready, MCI_MODE_NOT_READY, FALSE},
      {DriveState::tray_open, MCI_MODE_OPEN, FALSE},
      {DriveState::disc, MCI_MODE_STOP, TRUE},
  };
  // The changed flag stays false here, so the drive's state alone decides the answers. The last
  // row puts the disc back, which the play after the loop needs.
  for (const Case& c : cases) {
    set_disc(c.state, false);
    EXPECT_EQ(status(id, MCI_STATUS_MODE), c.mode) << static_cast<int>(c.state);
    EXPECT_EQ(status(id, MCI_STATUS_READY), c.ready) << static_cast<int>(c.state);
  }

  // A disc changed by hand while playing: the play stops and the new disc's tracks count.
  ASSERT_EQ(play(id, MCI_FROM, 200), 0u);
  advance_ms(100);
  {
    // The new table and the flag go in under one lock; otherwise the device could take the flag
    // and still read the old tracks.
    std::lock_guard guard(disc_->mutex);
    disc_->toc = {{{1, false, 0}, {2, false, 30}, {3, false, 60}, {4, false, 90}}, 160};
    disc_->changed = true;
  }
  // The clock has not moved since the swap, so the status query itself has to notice the new disc.
  EXPECT_EQ(status(id, MCI_STATUS_NUMBER_OF_TRACKS), 4u);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 0u);
}

TEST_F(CdDrive, DataDiscsMissingDrivesAndSettingsGiveMciErrors) {
  // A disc of data alone is listed but does not play.
  disc_->toc = {{{1, true, 0}}, 160};
  MCIDEVICEID id = open_drive();
  EXPECT_EQ(status(id, MCI_STATUS_NUMBER_OF_TRACKS), 1u);
  // With no audio track to start in, even a play from the beginning is refused.
  EXPECT_EQ(play(id, 0), MCIERR_HARDWARE);
  ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, 0), 0u);

  use_setting("/dev/gone");
  EXPECT_EQ(open_type("cdaudio", id), MCIERR_HARDWARE);
  // The host's own drive code, on a device that is no CD drive.
  orv::mci::set_drive_opener(nullptr);
  // This path exists, so the failure has to come from the device not answering as a CD drive; the
  // next setting covers a path that does not exist, in the form with the "drive:" prefix.
  use_setting("/dev/null");
  EXPECT_EQ(open_type("cdaudio", id), MCIERR_HARDWARE);
  use_setting("drive:" + temp_.at("missing"));
  EXPECT_EQ(open_type("cdaudio", id), MCIERR_HARDWARE);
}

TEST_F(CdDrive, TheProfileNamesSeveralDrives) {
  // Two entries are bare device paths and one has the "drive:" prefix. The number 2 is left out on
  // purpose of the checks below: the gap must neither end the listing nor be filled.
  temp_.write("c/WINDOWS/ORVANE.INI", "[mci]\r\ncdaudio=/dev/sr0\r\ncdaudio1=drive:/dev/sr1\r\ncdaudio3=/dev/sr3\r\n");
  std::vector<std::string> names;
  for (DWORD n = 1;; ++n) {
    char name[32] = "";
    MCI_SYSINFO_PARMS p{};
    p.lpstrReturn = name;
    p.dwRetSize = sizeof name;
    p.dwNumber = n;
    p.wDeviceType = MCI_DEVTYPE_CD_AUDIO;
    // Numbers start at 1, and the first error ends the loop: 1 to 3 give names and 4 fails.
    if (mciSendCommand(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_NAME | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p)))
      break;
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"cdaudio", "cdaudio1", "cdaudio3"}));
  MCIDEVICEID first = 0;
  MCIDEVICEID second = 0;
  ASSERT_EQ(open_type("cdaudio", first), 0u);
  ASSERT_EQ(open_type("CDAudio3", second), 0u);
  EXPECT_NE(first, second);
  // Two paths for two opens: listing the names opened no drive, and "CDAudio3" found its entry
  // despite the different case.
  EXPECT_EQ(disc_->opened, (std::vector<std::string>{"/dev/sr0", "/dev/sr3"}));
  MCIDEVICEID none = 0;
  EXPECT_EQ(open_type("cdaudio2", none), MCIERR_INVALID_DEVICE_NAME);
}

}  // namespace
