// wibpm's drawing: a full repaint of a 200 by 60 view of mixed attributes into an image surface,
// and the whole way from a key reaching the editor thread to the end of the repaint that shows
// it, on a buffer of a million lines in the real program under an X server of the bench's own.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtk/gtk.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "bench/pm/bench_xvfb.h"
#include "pm/pm_peer.h"
#include "pm/pm_queue.h"
#include "pm/pm_render.h"
#include "pm/pm_viewwin.h"
#include "views/e_cmdline.h"
#include "views/egui.h"

namespace {

void FullRepaint(benchmark::State &state) {
    constexpr int kCols = 200, kRows = 60;
    CellFont font("");
    std::vector<TCell> cells(std::size_t(kCols) * kRows);
    for (int i = 0; i < kCols * kRows; i++) {
        // Runs of a few cells in changing colours, as highlighted source looks.
        TAttr attr = TAttr(((i / 7) % 5 == 4) ? 0x1E : 0x07 + (i / 7) % 3);
        cells[std::size_t(i)] = {char32_t(i % 11 == 0 ? U' ' : U'a' + i % 26), attr};
    }
    cairo_surface_t *s =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCols * font.CellWidth, kRows * font.CellHeight);
    cairo_t *cr = cairo_create(s);
    for (auto _ : state) {
        RenderCells(cr, font, cells.data(), kCols, kCols, kRows);
        cairo_surface_flush(s);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond);

// The running program, for the key-to-repaint figure.
struct Program {
    std::mutex Mutex;
    std::condition_variable Drawn;
    char32_t Expected = 0; // the repaint that shows this at the caret's first cell ends the wait
    bool Seen = false;
    ViewPeer *Peer = nullptr;
} P;

gboolean AfterDraw(GtkWidget *, cairo_t *, gpointer) {
    char32_t first;
    {
        std::lock_guard<std::mutex> lock(PmDataMutex);
        first = P.Peer->Cells[0].Ch;
    }
    std::lock_guard<std::mutex> lock(P.Mutex);
    if (first == P.Expected) {
        P.Seen = true;
        P.Drawn.notify_one();
    }
    return FALSE;
}

void KeyToRepaint(benchmark::State &state) {
    bool typed = false;
    for (auto _ : state) {
        // 'x' typed at the top of the file, then taken back with BackSp: the buffer stays as it was.
        PmMessage m;
        m.What = PmKind::Key;
        m.Target = P.Peer->Id;
        m.Code = typed ? KeyBackSp : TKeyCode('x');
        {
            std::lock_guard<std::mutex> lock(P.Mutex);
            P.Expected = typed ? U'l' : U'x';
            P.Seen = false;
        }
        auto start = std::chrono::steady_clock::now();
        PostToEditor(m);
        std::unique_lock<std::mutex> lock(P.Mutex);
        if (!P.Drawn.wait_for(lock, std::chrono::seconds(5), [] { return P.Seen; })) {
            state.SkipWithError("no repaint came");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        typed = !typed;
        lock.unlock();
        // Keys as a fast typist gives them: GTK paints at most once a frame (16.7 ms), so keys
        // that come closer than that would measure the frame clock rather than the editor.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The editor's share of it: from the key to its cells holding the change.
void KeyToCells(benchmark::State &state) {
    bool typed = false;
    for (auto _ : state) {
        PmMessage m;
        m.What = PmKind::Key;
        m.Target = P.Peer->Id;
        m.Code = typed ? KeyBackSp : TKeyCode('x');
        char32_t expected = typed ? U'l' : U'x';
        auto start = std::chrono::steady_clock::now();
        PostToEditor(m);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(PmDataMutex);
                if (P.Peer->Cells[0].Ch == expected) break;
            }
            std::this_thread::yield();
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        typed = !typed;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    pid_t server = -1;
    std::string display = StartXvfb(server, "1920x1200x24");
    if (display.empty()) {
        std::fprintf(stderr, "no Xvfb: only the repaint without a window\n");
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    std::string file = "/tmp/wibpm-bench-" + std::to_string(getpid()) + ".txt";
    {
        std::ofstream out(file);
        for (int i = 0; i < 1000000; i++)
            out << "line " << i << " of a file of a million lines, for the key latency\n";
    }
    static std::string program = "wibpm", configless = "-!";
    char *args[] = {program.data(), configless.data(), file.data(), nullptr};
    int n = 3;
    argv = args;
    if (!CmdLoadConfiguration(n, argv)) return 1;
    new EGUI(n, argv, -1, -1);
    if (!gui) return 1;
    std::thread bench([&] {
        while (!(frames && frames->Active && frames->Active->Peer->Window))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        P.Peer = frames->Active->Peer.get();
        GtkWidget *area = P.Peer->Window->Area;
        RunOnWindowThread([&] { g_signal_connect_after(area, "draw", G_CALLBACK(AfterDraw), nullptr); });
        benchmark::RegisterBenchmark("KeyToRepaint/1000000lines", KeyToRepaint)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(200);
        benchmark::RegisterBenchmark("KeyToCells/1000000lines", KeyToCells)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(200);
        benchmark::RunSpecifiedBenchmarks();
        std::fflush(stdout);
        unlink(file.c_str());
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        std::_Exit(0);
    });
    gui->Run();
    bench.join();
    return 0;
}
