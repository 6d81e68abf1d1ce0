// Timing and control flow: waits, speed, keys, loops, jumps and calls, the end and bad films.
#include <functional>

#include "film_fixture.h"

namespace orv::testing::flm {
namespace {

class FilmFlow : public FilmTest {
 protected:
  // What the film's first tick after a palette shows at (0, 0), tick by tick, and whether it ended.
  std::string run(const Film& film, int ticks, double period = kTickMs, const std::map<int, WPARAM>& keys = {},
                  DWORD options = 0) {
    open(film, options);
    const std::string seen = trace(ticks, 0, 0, period, keys);
    DestroyWindow(main());
    return seen;
  }
  static Film start() {
    Film film;
    film.palette();
    return film;
  }
};

TEST_F(FilmFlow, AWaitHoldsTheFilmForItsTicksAndOneMore) {
  struct Row {
    unsigned speed;  // 0: the default 50 ms
    unsigned wait;
    double period;
    std::string shown;
  };
  const Row rows[] = {
      {0, 0, 50, "11233"},   // no ticks to wait: the next command on the next tick
      {0, 4, 50, "11233"},   // 40 ms at 50 ms a tick is 0 ticks
      {0, 5, 50, "111233"},  // 1 tick, and the tick that reaches 0 only ends the wait
      {0, 10, 50, "1111233"},
      {2, 10, 20, "1111111233"},  // 100 ms at 20 ms: 5 ticks
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("speed " + std::to_string(row.speed) + ", wait " + std::to_string(row.wait));
    Film film = start();
    if (row.speed != 0) film.speed(row.speed);
    film.fill(1).wait(row.wait).fill(2).fill(3).end();
    EXPECT_EQ(run(film, static_cast<int>(row.shown.size()), row.period), row.shown);
  }
  // Speed 0 is 10 ms, in the timer and in the wait's ticks alike.
  Film film = start();
  film.speed(0).fill(1).wait(3).fill(2).end();
  EXPECT_EQ(run(film, 7, 10), "1111122");
}

TEST_F(FilmFlow, ASpeedChangeRestartsTheTimerFromThatTick) {
  Film film = start();
  film.fill(1).speed(3).fill(2).fill(3).fill(4).end();
  open(film);
  SendMessage(main(), FM_PLAY, 0, 0);
  run_for(50);  // tick at 50: speed 30 ms from now, colour 2
  EXPECT_EQ(index_at(0, 0), '2');
  run_for(29);
  EXPECT_EQ(index_at(0, 0), '2');
  run_for(1);  // 80 ms
  EXPECT_EQ(index_at(0, 0), '3');
  run_for(30);
  EXPECT_EQ(index_at(0, 0), '4');
}

TEST_F(FilmFlow, KeyWaitsEndOnTheirKeyAndTheTimerStartsFromThen) {
  const WPARAM kA = 'A';
  const WPARAM kB = 'B';
  struct Row {
    unsigned code;
    std::map<int, WPARAM> keys;
    std::string shown;
  };
  const Row rows[] = {
      // Any key; the step after it runs at once (2), so the next tick shows 3.
      {0, {{3, kB}}, "11113"},
      {0x1E61, {{1, kB}, {3, kA}}, "111133"},  // 'a' only: B is not it
      {0x1E61, {{0, kA}}, "1233"},              // pressed before the wait: no wait at all
      {0x0120, {{2, VK_SPACE}}, "11133"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("key " + std::to_string(row.code));
    Film film = start();
    film.fill(1).wait_key(row.code).fill(2).fill(3).end();
    EXPECT_EQ(run(film, static_cast<int>(row.shown.size()), kTickMs, row.keys), row.shown);
  }
  // Forgetting the key makes the next wait for any key wait again.
  for (const bool forget : {false, true}) {
    Film film = start();
    film.fill(1).wait_key(0);
    if (forget) film.op(42, 0);
    film.fill(2).wait_key(0).fill(3).end();
    EXPECT_EQ(run(film, 4, kTickMs, {{1, kA}}), forget ? "1122" : "1133");
  }
  // A film that waits from its first step keeps no timer running while it waits.
  {
    Film film = start();
    film.wait_key(0).fill(2).end();
    open(film);
    SendMessage(main(), FM_PLAY, 0, 0);
    run_for(2 * kTickMs);
    EXPECT_LT(orv::clock::next_due(), 0);
    press(kA);
    EXPECT_EQ(index_at(0, 0), '2');
    DestroyWindow(main());
  }
  // The tick after the key comes a whole period after it, not on the old beat.
  Film film = start();
  film.fill(1).wait_key(0).fill(2).fill(3).end();
  open(film);
  SendMessage(main(), FM_PLAY, 0, 0);
  run_for(120);
  press(kA);
  EXPECT_EQ(index_at(0, 0), '2');
  run_for(49);
  EXPECT_EQ(index_at(0, 0), '2');
  run_for(1);
  EXPECT_EQ(index_at(0, 0), '3');
}

TEST_F(FilmFlow, BranchesOnTheLastKeyForgetOrKeepItAndCanCall) {
  struct Row {
    const char* name;
    unsigned code;
    bool forget;
    bool call;
    std::string shown;
  };
  // B at tick 1 ends the key wait; a branch goes to 4 and a second key wait, else 3 follows.
  const Row rows[] = {
      {"kept key", 0, false, false, "11555"},      // the second wait does not wait
      {"forgotten key", 0, true, false, "11444"},  // it waits
      {"other key", 0x1E61, false, false, "11333"},
      {"call", 0, true, true, "11333"},  // 4, then its return comes back behind the branch
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Film film = start();
    film.fill(1).wait_key(0).branch_key(row.code, 0, row.forget, row.call);
    const std::uint32_t field = film.here() - 6;
    film.fill(3).fill(3).fill(3).end();
    film.patch(field, film.here()).fill(4);
    if (row.call) {
      film.ret();
    } else {
      film.wait_key(0).fill(5).end();
    }
    EXPECT_EQ(run(film, 5, kTickMs, {{1, 'B'}}), row.shown);
  }
}

TEST_F(FilmFlow, LoopsRunTheirBodyCountPlusOneTimes) {
  struct Row {
    std::uint8_t label;
    std::uint8_t loop;
    unsigned count;
    std::string shown;
  };
  // Tick 0 draws 1; the body (a fill of 1) runs from tick 1 on; 2 follows the loop.
  const Row rows[] = {
      {0, 0, 1, "11122"},
      {0, 0, 2, "111122"},
      {7, 7, 0xFFFF, "1111111111"},
      {7, 7, 0, "1111111111"},   // 0 becomes 0xFFFF on the second pass
      {0, 5, 2, "1122"},          // loop 5 has no label: it goes on
      {70, 70, 2, "1122"},        // numbers past the 64 slots are ignored
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("label " + std::to_string(row.label) + " loop " + std::to_string(row.loop) + " count " +
                 std::to_string(row.count));
    Film film = start();
    film.fill(1).label(row.label).fill(1).loop(row.loop, row.count).fill(2).end();
    EXPECT_EQ(run(film, static_cast<int>(row.shown.size())), row.shown);
  }
}

TEST_F(FilmFlow, JumpsCallsAndTheSecondReturnOfANestedCall) {
  {
    Film film = start();
    film.jump();
    const std::uint32_t field = film.last_position_field();
    film.fill(5).end();
    film.patch(field, film.here()).fill(6).end();
    EXPECT_EQ(run(film, 2), "66");
  }
  {
    // The call sets the whole frame as the rectangle; the return brings back the caller's.
    Film film = start();
    film.rect(10, 10, 2, 1).call();
    const std::uint32_t field = film.last_position_field();
    film.op(9, 2, {3, 3}).end();
    film.patch(field, film.here()).op(9, 2, {2, 2}).ret();
    open(film);
    SendMessage(main(), FM_PLAY, 0, 0);
    input::run_until_idle();
    EXPECT_EQ(area(0, 0, 2, 1), (std::vector<std::string>{"22"}));
    run_for(kTickMs);
    EXPECT_EQ(area(10, 10, 2, 1), (std::vector<std::string>{"33"}));
    DestroyWindow(main());
  }
  {
    // main: call A, 9. A: 1, call B, 2, return. B: return. The inner call overwrote the one
    // return position, so A's return goes back behind the inner call: 2 for ever, never 9.
    Film film = start();
    film.call();
    const std::uint32_t to_a = film.last_position_field();
    film.fill(9).end();
    film.patch(to_a, film.here()).fill(1).call();
    const std::uint32_t to_b = film.last_position_field();
    film.fill(2).ret();
    film.patch(to_b, film.here()).ret();
    EXPECT_EQ(run(film, 6), "122222");
  }
}

TEST_F(FilmFlow, TheEndAndBadFilmsReportFnDoneAndNeverHang) {
  struct Row {
    const char* name;
    Film film;
  };
  std::vector<Row> rows;
  const auto add = [&](const char* name, const std::function<void(Film&)>& body) {
    Film film = start();
    film.fill(1);
    body(film);
    rows.push_back({name, film});
  };
  add("end", [](Film& f) { f.end(); });
  add("opcode 60", [](Film& f) { f.op(60, 0); });
  add("no end", [](Film&) {});
  add("cut-off command", [](Film& f) { f.raw({3, 1}); });
  add("cut-off picture", [](Film& f) { f.op(9, 100, Bytes(10, 2)); });
  add("jump past the film", [](Film& f) { f.jump(100000); });
  add("jump out of range", [](Film& f) { f.jump(0xFFFFFFF0u); });
  add("jump to itself", [](Film& f) { f.jump(f.here()); });
  add("return without a call", [](Film& f) { f.ret(); });
  add("call loop without a wait", [](Film& f) {
    const std::uint32_t self = f.here();
    f.call(self);
  });
  add("empty song", [](Film& f) { f.op(10, 0, {0}).fill(2); });  // no song to expand
  add("song past the film", [](Film& f) { f.op(10, 5000, {1, 2, 3}); });
  add("sample past the film", [](Film& f) { f.op(11, 4, cat({le32(100000), {1, 2}})); });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    open(row.film, FO_MUSIC | FO_SAMPLES);
    SendMessage(main(), FM_PLAY, 0, 0);
    run_for(3 * kTickMs);
    EXPECT_EQ(notify_->done(), 1);
    EXPECT_FALSE(playing(main()));
    EXPECT_EQ(frame_of(main()), -1);
    EXPECT_EQ(index_at(0, 0), '1');
    DestroyWindow(main());
    notify_ = std::make_unique<film::NotifyWindow>();
  }
}

TEST_F(FilmFlow, FilesOffsetsAndMemoryPlayAlikeAndLoopingRewinds) {
  Film film = start();
  film.fill(1).wait(5).fill(2).end();
  std::vector<std::uint8_t> container(777, 9);
  container.insert(container.end(), film.bytes().begin(), film.bytes().end());
  const std::string path = write("Film.FLM", film.bytes());
  const std::string inside = write("inside.dat", container);
  for (int source = 0; source < 3; ++source) {
    SCOPED_TRACE(source);
    HWND window = main_window(0, 0, 320, 200, FO_FITWINDOW | FO_LOOP);
    const LRESULT opened = source == 0   ? open_memory(window, film.bytes(), static_cast<DWORD>(film.bytes().size()))
                           : source == 1 ? open_file(window, path)
                                         : open_file(window, inside, 777);
    ASSERT_EQ(opened, 1);
    use(window);
    // At the end the film starts again at once, with the palette it had.
    EXPECT_EQ(trace(10), "1112111211");
    EXPECT_EQ(notify_->done(), 0);
    EXPECT_TRUE(playing(window));
    DestroyWindow(window);
  }
}

}  // namespace
}  // namespace orv::testing::flm
