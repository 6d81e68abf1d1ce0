/*
 * Turns the state of the open medium into what the panel shows: background, icon, client size and
 * extra child windows. The functions keep no state, so equal arguments give equal results. Those
 * that take `open` test it first, which means the kind is ignored while nothing is open, and a
 * kind that matches no test falls through to a default. The two indicator functions add a settings
 * value to the number of their first bitmap.
 */
#include "app/display_layout.h"

#include "app/kinds.h"

namespace orv::pdeck {
namespace {

bool is_video(int kind) {
  return kind == MCI_DEVTYPE_VCR || kind == MCI_DEVTYPE_OVERLAY || kind == MCI_DEVTYPE_ANIMATION ||
         kind == MCI_DEVTYPE_DIGITAL_VIDEO || kind == KindFilm;
}
bool is_tape(int kind) { return kind == MCI_DEVTYPE_DAT || kind == MCI_DEVTYPE_WAVEFORM_AUDIO; }

}  // namespace

int background_bitmap(bool open, int kind, bool song_text) {
  if (!open) return layout::kBackgroundEmpty;
  if (is_video(kind)) return layout::kBackgroundVideo;
  if (kind == MCI_DEVTYPE_CD_AUDIO) return layout::kBackgroundCd;
  if (is_tape(kind)) return layout::kBackgroundTape;
  if (kind == KindPicture) return layout::kBackgroundPicture;
  // The song text flag counts for song kinds only; a sequencer device gets the plain song
  // background whatever the flag says.
  if (is_song_kind(kind)) return song_text ? layout::kBackgroundSongText : layout::kBackgroundSong;
  if (kind == MCI_DEVTYPE_SEQUENCER) return layout::kBackgroundSong;
  return layout::kBackgroundEmpty;
}

int class_icon(bool open, int kind) {
  if (!open) return 1;
  if (is_song_kind(kind) || kind == MCI_DEVTYPE_SEQUENCER) return 2;
  if (kind == MCI_DEVTYPE_CD_AUDIO) return 3;
  if (kind == MCI_DEVTYPE_WAVEFORM_AUDIO) return 4;
  if (is_video(kind)) return 5;
  if (kind == KindPicture) return 6;
  return 1;
}

ClientSize client_size(bool open, int kind, bool song_text) {
  const ClientSize panel{layout::kPanelWidth, layout::kPanelHeight};
  if (!open) return panel;
  if (is_song_kind(kind)) return song_text ? ClientSize{layout::kPanelWidth, layout::kSongPanelHeight} : panel;
  if (kind == KindPicture || is_video(kind) || kind == MCI_DEVTYPE_CD_AUDIO || is_tape(kind) ||
      kind == MCI_DEVTYPE_SEQUENCER) {
    return panel;
  }
  // Reached only by an open kind without a panel layout, such as MCI_DEVTYPE_SCANNER.
  return {200, 100};
}

KindChildren kind_children(bool open, int kind, bool song_text) {
  KindChildren c;
  if (!open) return c;
  if (is_video(kind)) {
    c.picture = layout::kVideoPicture;
  } else if (kind == MCI_DEVTYPE_CD_AUDIO) {
    c.eject = true;
    c.picture = layout::kCdPicture;
  } else if (is_tape(kind)) {
    c.picture = layout::kTapePicture;
  } else if (is_song_kind(kind) && song_text) {
    c.song_text = true;
    c.picture = layout::kSongPicture;
  }
  return c;
}

int time_mode_bitmap(int time_mode) {
  // Mode 4 gives the base plus 4, while 5 or -1 gives the base itself.
  return layout::kTimeModeBitmap + (time_mode >= 0 && time_mode <= 4 ? time_mode : 0);
}

int play_mode_bitmap(int play_mode) {
  return layout::kPlayModeBitmap + (play_mode >= 0 && play_mode <= 3 ? play_mode : 0);
}

}  // namespace orv::pdeck
