/*
 * Loads the settings from an INI-style configuration file and stores them back, one key at a time.
 * read_settings expects a Settings that already holds usable values, because its numbers and
 * switches are handed on as the defaults for their keys. write_settings stores the same keys and
 * reports whether every write succeeded. Only the section and key names tie the two together, so a
 * key renamed or added in one needs the same change in the other.
 */
#include "app/settings.h"

#include "app/config.h"

#include <platform/kernel.h>

namespace orv::pdeck {
namespace {

constexpr int kTextBuffer = 256;

// The default here is an empty text, so a missing key clears what `into` held; a number's present
// value is handed on as its default instead.
void read_text(const char* section, const char* key, std::string& into, const std::string& file) {
  char buffer[kTextBuffer] = {};
  GetPrivateProfileString(section, key, "", buffer, kTextBuffer, file.c_str());
  into = buffer;
}

// An empty value is stored as an empty text: c_str() is not null, and a null would delete the key.
bool write_text(const char* section, const char* key, const std::string& value, const std::string& file) {
  return WritePrivateProfileString(section, key, value.c_str(), file.c_str()) != FALSE;
}

template <class T>
void read_number(const char* section, const char* key, T& into, const std::string& file) {
  // The number travels as 32 bits and is cut to the field's width here: 300 read for an 8-bit
  // field is kept as 44.
  into = static_cast<T>(ReadNumber(section, key, static_cast<std::int32_t>(into), file));
}

}  // namespace

void read_settings(Settings& s, const std::string& f) {
  read_number("DESKTOP", "TIMEMODE", s.time_mode, f);
  read_number("DESKTOP", "PLAYMODE", s.play_mode, f);
  read_text("DESKTOP", "PGMPATH", s.program_directory, f);
  // Three similar keys feed different fields: PGMPATH, LASTPATH and LASTPGMPATH must not be
  // swapped, here or in write_settings.
  read_text("DESKTOP", "LASTPATH", s.current_file, f);
  read_number("DESKTOP", "LASTFILETYPE", s.media_file_type, f);
  read_text("DESKTOP", "LASTPGMPATH", s.program_source_directory, f);
  read_number("DESKTOP", "LASTPGMFILETYPE", s.program_file_type, f);
  read_number("DESKTOP", "LASTPGMMODE", s.program_source_mode, f);
  s.autosave = ReadSwitch("DESKTOP", "AUTOSAVEDESKTOP", s.autosave, f);
  s.caption = ReadSwitch("DESKTOP", "TITLE", s.caption, f);
  read_number("DESKTOP", "ANIMODE", s.film_engine, f);
  read_number("DESKTOP", "MIDIMODE", s.song_engine, f);
  s.song_text = ReadSwitch("DESKTOP", "SHOWTEXT", s.song_text, f);
  read_number("ANIMATION", "ANIMATIONMODE", s.film_options, f);
  read_number("PICTURE", "PICTUREMODE", s.picture_options, f);
  read_number("PICTURE", "PICTURETIME", s.picture_delay, f);
  read_number("WAVETABLE", "WAVESAMPLERATE", s.sample_rate, f);
  read_number("WAVETABLE", "WAVEBITS", s.sample_bits, f);
  read_number("WAVETABLE", "WAVECHANNELS", s.voices, f);
  read_number("WAVETABLE", "WAVEMEMORY", s.buffer_size, f);
  read_text("WAVETABLE", "WAVETABLEPATH", s.wavetable_directory, f);
}

bool write_settings(const Settings& s, const std::string& f) {
  bool ok = true;
  // &= evaluates its right side each time, so a failed write makes the result false without
  // keeping the later keys from being written.
  ok &= WriteNumber("DESKTOP", "TIMEMODE", s.time_mode, f);
  ok &= WriteNumber("DESKTOP", "PLAYMODE", s.play_mode, f);
  ok &= write_text("DESKTOP", "PGMPATH", s.program_directory, f);
  ok &= write_text("DESKTOP", "LASTPGMPATH", s.program_source_directory, f);
  ok &= WriteNumber("DESKTOP", "LASTPGMFILETYPE", s.program_file_type, f);
  ok &= write_text("DESKTOP", "LASTPATH", s.current_file, f);
  ok &= WriteNumber("DESKTOP", "LASTFILETYPE", s.media_file_type, f);
  ok &= WriteNumber("DESKTOP", "LASTPGMMODE", s.program_source_mode, f);
  ok &= WriteSwitch("DESKTOP", "AUTOSAVEDESKTOP", s.autosave, f);
  ok &= WriteSwitch("DESKTOP", "TITLE", s.caption, f);
  ok &= WriteNumber("DESKTOP", "ANIMODE", s.film_engine, f);
  ok &= WriteNumber("DESKTOP", "MIDIMODE", s.song_engine, f);
  ok &= WriteSwitch("DESKTOP", "SHOWTEXT", s.song_text, f);
  ok &= WriteNumber("WAVETABLE", "WAVESAMPLERATE", s.sample_rate, f);
  ok &= WriteNumber("WAVETABLE", "WAVEBITS", s.sample_bits, f);
  ok &= WriteNumber("WAVETABLE", "WAVECHANNELS", s.voices, f);
  ok &= WriteNumber("WAVETABLE", "WAVEMEMORY", s.buffer_size, f);
  ok &= write_text("WAVETABLE", "WAVETABLEPATH", s.wavetable_directory, f);
  ok &= WriteNumber("ANIMATION", "ANIMATIONMODE", s.film_options, f);
  ok &= WriteNumber("PICTURE", "PICTUREMODE", s.picture_options, f);
  ok &= WriteNumber("PICTURE", "PICTURETIME", s.picture_delay, f);
  return ok;
}

}  // namespace orv::pdeck
