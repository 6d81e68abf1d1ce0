// The settings the main window keeps in its configuration file, at their defaults.
#pragma once

#include <cstdint>
#include <string>

namespace orv::pdeck {

// Values are held as read, each cut to its width; users of a value that indexes a table clamp it.
struct Settings {
  std::uint8_t time_mode = 0;
  std::uint8_t play_mode = 0;
  std::string program_directory;         // PGMPATH
  std::string program_source_directory;  // LASTPGMPATH
  std::uint16_t program_file_type = 0;
  std::string current_file;  // LASTPATH
  std::uint16_t media_file_type = 0;
  std::uint8_t program_source_mode = 0;
  bool autosave = true;
  bool caption = true;
  std::uint8_t film_engine = 0;
  std::uint8_t song_engine = 0;
  bool song_text = true;
  std::int32_t film_options = 0x51;  // FO_FITWINDOW | FO_MUSIC | FO_SAMPLES
  std::int32_t picture_options = 1;  // PO_FITWINDOW
  std::int32_t picture_delay = 1000;
  std::int32_t sample_rate = 11025;
  std::uint8_t sample_bits = 8;
  std::uint8_t voices = 8;
  std::uint16_t buffer_size = 4096;
  std::string wavetable_directory;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// Every key of the file; texts are cut to 255 characters like their 256-byte buffers.
void read_settings(Settings& s, const std::string& file);
// In the order of the file's sections; false when a write fails.
bool write_settings(const Settings& s, const std::string& file);

}  // namespace orv::pdeck
