// The work-content library pane at start: a library file of 50,000 items
// read (inflated, parsed, its outline built) and shown in the tree.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>

#include "TempFolder.h"
#include "ui/lists/VexoRATUList.h"

using namespace lumora;

namespace {

// Three levels: groups of ten headings of eight items, with crews and hours.
std::string LibraryText(int items) {
    std::string text;
    int made = 0;
    for (int a = 1; made < items; ++a) {
        auto line = [&](int level, const std::string& code, const std::string& rest) {
            if (made++) text += "\r\n";
            text += std::to_string(level) + "\tKL\t\t\t\t\t\t" + code + "\tWork " + code + rest;
        };
        line(1, std::to_string(a), "");
        for (int b = 1; b <= 10 && made < items; ++b) {
            line(2, std::to_string(a) + " " + std::to_string(b), "");
            for (int c = 1; c <= 8 && made < items; ++c) {
                const std::string code = std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
                line(3, code, "\t0," + std::to_string(10 + c) + "\t\t2+1\tm2\tKL-" + code + "\thttps://example.org/" +
                                  std::to_string(a));
            }
        }
    }
    return text;
}

void LoadLibraryPane(benchmark::State& state) {
    test::TempFolder folder("lumora_bench_worklib");
    {
        const std::string text = LibraryText(static_cast<int>(state.range(0)));
        uLongf size = compressBound(static_cast<uLong>(text.size()));
        std::string packed(size, '\0');
        compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                 static_cast<uLong>(text.size()));
        std::ofstream(folder.path / "KarvoLumora-RATU.DAT", std::ios::binary).write(packed.data(), size);
    }
    const std::wstring list = folder.File("KarvoLumora-RATU.txt");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(300, 600));
    frame->Show();
    for (auto _ : state) {
        auto* tree = new CVexoRATUList(frame, CVexoRATUList::IdTree, true);
        tree->LoadList(list);
        benchmark::DoNotOptimize(tree->Library().GetSize());
        state.PauseTiming();
        tree->Destroy();
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(state.range(0));
    frame->Destroy();
    wxTheApp->ProcessIdle();
}
BENCHMARK(LoadLibraryPane)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
