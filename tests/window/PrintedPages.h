// The printed pages as files show them: poppler's tools run on a PDF, its
// pages read as pictures, and the last print job's page table from the
// probe.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "WindowHarness.h"

namespace lumora::test::window {

inline std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// A binary PPM (P6) as pdftoppm writes it.
inline Image ReadPpm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (magic != "P6" || w <= 0 || h <= 0 || max != 255) return {};
    Image img(w, h);
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 3;
            img.Set(x, y, {rgb[i], rgb[i + 1], rgb[i + 2]});
        }
    return img;
}

inline bool IsBarPixel(Rgb p) { return p.r < 60 && p.b > 190 && p.g > 0; }
inline bool IsDark(Rgb p) { return p.r + p.g + p.b < 200; }

// A page as a kind of job drew it: its first and last row, its time range.
struct DrawnPageInfo {
    int first = -1, last = -1;
    long long start = 0, end = 0;
    bool operator==(const DrawnPageInfo&) const = default;
};

struct JobPages {
    int count = 0, width = 0, height = 0;
    float cx = 0, cy = 0, cw = 0, ch = 0;
    std::vector<std::pair<int, int>> rows;
    // By kind: "preview", "print", "pdf", "picture".
    std::map<std::string, std::vector<DrawnPageInfo>> drawn;
};

inline JobPages AskPages(Program& lumora) {
    JobPages j;
    for (const std::string& line : lumora.Ask("pages")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "pages") in >> j.count >> j.width >> j.height;
        else if (word == "chart") in >> j.cx >> j.cy >> j.cw >> j.ch;
        else if (word == "drawn") {
            std::string kind;
            size_t page = 0;
            DrawnPageInfo d;
            in >> kind >> page >> d.first >> d.last >> d.start >> d.end;
            auto& pages = j.drawn[kind];
            if (page >= 1) {
                if (pages.size() < page) pages.resize(page);
                pages[page - 1] = d;
            }
        } else if (word == "page") {
            int a = 0, b = 0;
            in >> a >> b;
            j.rows.emplace_back(a, b);
        }
    }
    return j;
}

// The runs of lines (y) of a region that hold bar pixels: one per row.
// With `skipLines`, columns that hold bar pixels over most of the height
// (vertical lines of the same blue) are left out.
inline std::vector<std::pair<int, int>> BarLines(const Image& img, int x0, int x1, int y0, int y1,
                                                 bool skipLines = false) {
    std::vector<bool> line(static_cast<size_t>(std::max(0, x1 - x0)), false);
    if (skipLines)
        for (int x = x0; x < x1; ++x) {
            int n = 0;
            for (int y = y0; y < y1; ++y) n += IsBarPixel(img.At(x, y));
            line[static_cast<size_t>(x - x0)] = n > (y1 - y0) * 2 / 5;
        }
    std::vector<std::pair<int, int>> runs;
    for (int y = y0; y < y1; ++y) {
        bool bar = false;
        for (int x = x0; x < x1 && !bar; ++x) bar = !line[static_cast<size_t>(x - x0)] && IsBarPixel(img.At(x, y));
        if (!bar) continue;
        if (!runs.empty() && runs.back().second >= y - 2) runs.back().second = y;
        else runs.emplace_back(y, y);
    }
    // A run one pixel high is no bar: two smoothed line edges crossing.
    std::erase_if(runs, [](const std::pair<int, int>& r) { return r.second == r.first; });
    return runs;
}

// The page preview as the probe tells it.
struct PreviewState {
    bool shown = false;
    Rect canvas;
    int zoom = 0, page = 0, total = 0, shownPages = 0;
    bool poster = false, lines = false;
    int across = 0, down = 0;
    float printZoom = 0;
    int64_t printStart = 0, printEnd = 0;
    std::vector<Rect> sheets;
    // Page units: the page, the content box, the split's x.
    float unitsW = 0, unitsH = 0, left = 0, top = 0, right = 0, bottom = 0, split = 0;
    float margins[4]{};
    float splitter = 0;
    // A page unit's x and y on the first shown sheet.
    Point OnSheet(float x, float y) const {
        const Rect& s = sheets.at(0);
        return {s.x + static_cast<int>(x * static_cast<float>(s.w) / unitsW + 0.5f),
                s.y + static_cast<int>(y * static_cast<float>(s.h) / unitsH + 0.5f)};
    }
};

inline int Number(const std::string& word, const std::string& key) {
    return word.rfind(key, 0) == 0 ? std::atoi(word.c_str() + key.size()) : 0;
}

inline PreviewState AskPreview(Program& lumora) {
    PreviewState p;
    for (const std::string& line : lumora.Ask("preview")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "preview") {
            p.shown = true;
            in >> p.canvas.x >> p.canvas.y >> p.canvas.w >> p.canvas.h;
            std::string w;
            while (in >> w) {
                if (w.rfind("zoom=", 0) == 0) p.zoom = Number(w, "zoom=");
                else if (w.rfind("page=", 0) == 0) p.page = Number(w, "page=");
                else if (w.rfind("total=", 0) == 0) p.total = Number(w, "total=");
                else if (w.rfind("shown=", 0) == 0) p.shownPages = Number(w, "shown=");
                else if (w.rfind("poster=", 0) == 0) {
                    p.poster = Number(w, "poster=") != 0;
                    in >> p.across >> p.down;
                } else if (w.rfind("lines=", 0) == 0) p.lines = Number(w, "lines=") != 0;
                else if (w.rfind("printzoom=", 0) == 0) p.printZoom = std::stof(w.substr(10));
                else if (w.rfind("period=", 0) == 0)
                    std::sscanf(w.c_str() + 7, "%lld:%lld", reinterpret_cast<long long*>(&p.printStart),
                                reinterpret_cast<long long*>(&p.printEnd));
            }
        } else if (word == "sheet") {
            float x = 0, y = 0, w = 0, h = 0;
            in >> x >> y >> w >> h;
            p.sheets.push_back({static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)});
        } else if (word == "layout") {
            float header = 0, footer = 0;
            in >> p.unitsW >> p.unitsH >> p.left >> p.top >> p.right >> p.bottom >> p.split >> header >> footer;
        } else if (word == "margins") {
            std::string s;
            in >> p.margins[0] >> p.margins[1] >> p.margins[2] >> p.margins[3] >> s;
            if (s.rfind("split=", 0) == 0) p.splitter = std::stof(s.substr(6));
        }
    }
    return p;
}

}  // namespace lumora::test::window
