// Properties every highlighter keeps on real text: the headers of /usr/include (a slice of every
// file) and a few hundred lines of each other language the machine has. Each line is drawn in full
// carrying the state down the file; then, starting again from the end state stored for the line
// above, a state-only run and windowed draws must give the same states, map, end column and cells.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "highlight/h_ada.h"
#include "highlight/h_c.h"
#include "highlight/h_diff.h"
#include "highlight/h_html.h"
#include "highlight/h_ipf.h"
#include "highlight/h_machine.h"
#include "highlight/h_make.h"
#include "highlight/h_merge.h"
#include "highlight/h_msg.h"
#include "highlight/h_pascal.h"
#include "highlight/h_perl.h"
#include "highlight/h_plain.h"
#include "highlight/h_rexx.h"
#include "highlight/h_sh.h"
#include "highlight/h_simple.h"
#include "highlight/h_tex.h"
#include "highlight/h_wib.h"
#include "highlight/machine_builder.h"
#include "hilit_fixture.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// The whole check must stay near a second under the sanitizers: the headers give a budget of bytes
// spread over all their files (at least one line of each), the other languages a number of lines.
constexpr std::size_t kHeaderBytes = 150000;
constexpr std::size_t kOtherLines = 300;
constexpr std::size_t kMaxLineBytes = 400; // longer lines are cut

std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// At most bytes bytes from offset from of the file.
std::string ReadPart(const fs::path &path, std::size_t from, std::size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(std::streamoff(from));
    std::string text(bytes, '\0');
    in.read(text.data(), std::streamsize(bytes));
    text.resize(std::size_t(in.gcount()));
    return text;
}

Lines SplitLines(const std::string &text, std::size_t from, std::size_t bytes) {
    Lines lines;
    std::size_t p = from;
    // Start at a line start so that the slice begins the way a file does.
    if (p > 0) {
        std::size_t nl = text.find('\n', p);
        p = nl == std::string::npos ? text.size() : nl + 1;
    }
    std::size_t end = std::min(text.size(), p + bytes);
    while (p < end || (lines.empty() && p < text.size())) {
        std::size_t nl = text.find('\n', p);
        if (nl == std::string::npos) nl = text.size();
        lines.push_back(text.substr(p, std::min(nl - p, kMaxLineBytes)));
        p = nl + 1;
    }
    return lines;
}

std::vector<fs::path> FilesUnder(const fs::path &root, const std::vector<std::string> &extensions) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return files;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file(ec)) continue;
        std::string ext = it->path().extension().string();
        if (extensions.empty() || std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A slice from the middle of every file under /usr/include.
const std::vector<Lines> &Headers() {
    static const std::vector<Lines> files = [] {
        std::vector<Lines> out;
        std::vector<fs::path> paths = FilesUnder("/usr/include", {});
        const std::size_t slice = kHeaderBytes / std::max<std::size_t>(paths.size(), 1);
        for (const fs::path &p : paths) {
            std::error_code ec;
            std::size_t size = fs::file_size(p, ec);
            if (ec) continue;
            // From the line that starts after the middle of the file.
            std::size_t from = size / 2;
            std::string text = ReadPart(p, from, slice + 2 * kMaxLineBytes);
            Lines lines = SplitLines(text, from > 0 ? 1 : 0, slice);
            out.push_back(std::move(lines));
        }
        return out;
    }();
    return files;
}

// The first few hundred lines of the files of one language.
std::vector<Lines> Language(const std::vector<fs::path> &roots, const std::vector<std::string> &extensions) {
    std::vector<Lines> out;
    std::size_t total = 0;
    for (const fs::path &root : roots) {
        for (const fs::path &p : FilesUnder(root, extensions)) {
            if (total >= kOtherLines) return out;
            Lines lines = SplitLines(ReadFile(p), 0, 1u << 20);
            if (lines.size() > kOtherLines - total) lines.resize(kOtherLines - total);
            total += lines.size();
            out.push_back(std::move(lines));
        }
    }
    return out;
}

struct Drawn {
    std::vector<TCell> Cells;
    std::vector<unsigned char> Map;
    unsigned short End = 0;
    int EndCol = 0;
};

const TCell kUnset{U'\x1', 0x01};

class PropertyTest : public HilitTest {
  public:
    PropertyTest() {
        AddKeywords({"int", "char", "return", "if", "else", "while", "for", "struct", "typedef", "define",
                     "begin", "end", "procedure", "say", "call", "mode", "key"});
        B->AddHilitWord("size_t");
    }

    // One run; Cells and Map come back without the guards around them, which must stay untouched.
    Drawn Draw(SyntaxProc proc, const std::string &text, unsigned short state, bool cells, int pos,
               int width) {
        constexpr int kGuard = 4;
        ETextLine line(int(text.size()), text.data());
        Drawn d;
        d.Cells.assign(std::size_t(std::max(width, 0) + 2 * kGuard), kUnset);
        d.Map.assign(text.size() + kGuard, 0xEE);
        d.End = state;
        proc(B.get(), 0, cells ? d.Cells.data() + kGuard : nullptr, pos, width, &line, d.End, d.Map.data(),
             d.EndCol);
        bool guarded =
            std::all_of(d.Map.end() - kGuard, d.Map.end(), [](unsigned char m) { return m == 0xEE; });
        for (int g = 0; g < kGuard; g++)
            guarded =
                guarded && d.Cells[std::size_t(g)] == kUnset && d.Cells[d.Cells.size() - 1 - g] == kUnset;
        EXPECT_TRUE(guarded) << "written outside the row or the state map: \"" << text << "\" at " << pos
                             << " width " << width;
        d.Cells.erase(d.Cells.end() - kGuard, d.Cells.end());
        d.Cells.erase(d.Cells.begin(), d.Cells.begin() + kGuard);
        d.Map.resize(text.size());
        return d;
    }

    // Checks every line of the files with proc; returns the number of lines checked.
    std::size_t Check(SyntaxProc proc, const char *name, const std::vector<Lines> &files) {
        std::size_t checked = 0;
        for (const Lines &file : files) {
            std::vector<unsigned short> ends;
            std::vector<Drawn> full;
            unsigned short state = 0;
            for (const std::string &text : file) {
                ETextLine line(int(text.size()), text.data());
                int width = B->ScreenColumn(&line, line.Count);
                full.push_back(Draw(proc, text, state, true, 0, width + 1));
                const Drawn &d = full.back();
                if (d.EndCol != width) {
                    ADD_FAILURE() << name << ": end column " << d.EndCol << ", expanded width " << width
                                  << " of \"" << text << "\"";
                    return checked;
                }
                if (std::count(d.Cells.begin(), d.Cells.end() - 1, kUnset) != 0 ||
                    !(d.Cells.back() == kUnset)) {
                    ADD_FAILURE() << name << ": columns of \"" << text
                                  << "\" not drawn, or drawn past its end";
                    return checked;
                }
                state = d.End;
                ends.push_back(state);
            }
            for (std::size_t i = 0; i < file.size(); i++) {
                const std::string &text = file[i];
                const Drawn &d = full[i];
                unsigned short start = i == 0 ? 0 : ends[i - 1];
                Drawn s = Draw(proc, text, start, false, 0, 0);
                bool same = s.End == d.End && s.EndCol == d.EndCol && s.Map == d.Map;
                int w = d.EndCol;
                const int windows[][2] = {{w / 3, w / 3 + 1}, {-2, 5}};
                for (const auto &win : windows) {
                    Drawn part = Draw(proc, text, start, true, win[0], win[1]);
                    same = same && part.End == d.End && part.EndCol == d.EndCol && part.Map == d.Map;
                    for (int c = 0; c < win[1]; c++) {
                        int col = win[0] + c;
                        TCell want =
                            col >= 0 && col < int(d.Cells.size()) ? d.Cells[std::size_t(col)] : kUnset;
                        same = same && part.Cells[std::size_t(c)] == want;
                    }
                }
                if (!same) {
                    ADD_FAILURE() << name << ": restarting line \"" << text << "\" from state " << start
                                  << " or drawing it in a window differs from the full draw";
                    return checked;
                }
                checked++;
            }
        }
        return checked;
    }

    // Every highlighter, SIMPLE with a C-like machine, over the files; with share, C over all of
    // them and each other highlighter over its share, so that every file meets all of them once.
    void CheckAll(const std::vector<Lines> &files, bool share = false) {
        BuildCMachine();
        const struct {
            const char *Name;
            SyntaxProc Proc;
        } procs[] = {{"PLAIN", HighlightPlain},  {"C", HighlightC},           {"REXX", HighlightRexx},
                     {"Ada", HighlightAda},      {"PASCAL", HighlightPascal}, {"WIB", HighlightWib},
                     {"SIMPLE", HighlightSimple}};
        const std::size_t count = std::size(procs);
        for (std::size_t k = 0; k < count; k++) {
            if (!share || procs[k].Proc == HighlightC) {
                Check(procs[k].Proc, procs[k].Name, files);
                continue;
            }
            std::vector<Lines> part;
            for (std::size_t i = k; i < files.size(); i += count)
                part.push_back(files[i]);
            Check(procs[k].Proc, procs[k].Name, part);
        }
    }

    // Comments, strings with escapes, numbers entered without consuming, words with keywords.
    void BuildCMachine() {
        Colorize.hm = std::make_unique<HStateMachine>();
        HStateMachine &m = *Colorize.hm;
        auto trans = [&](const char *text, int next, int color, int flags) {
            AddTransition(m, text, next, color, flags);
        };
        HState code;
        code.wordChars.emplace();
        SetCharSet(*code.wordChars, "a-zA-Z_0-9");
        AddKeyword(code.keywords, kKeywordAttr, "static");
        m.AddState(code);
        trans("/*", 1, 3, 0);
        trans("//", 2, 3, 0);
        trans("\"", 3, 2, hmf::RecordNew);
        trans("0-9", 4, 8, hmf::InSet | hmf::NoConsume);
        trans("#", 2, 4, hmf::LineStart);
        HState comment;
        comment.color = 3;
        m.AddState(comment);
        trans("*/", 0, 3, 0);
        HState line;
        line.color = 3;
        m.AddState(line);
        trans("", 0, 0, 0);
        HState string;
        string.color = 2;
        m.AddState(string);
        trans("\\", 3, 2, hmf::PlainNext);
        trans("\"", 0, 2, 0);
        trans("", 0, 0, 0);
        HState number;
        number.color = 8;
        m.AddState(number);
        trans("0-9a-fA-FxX.", 0, 8, hmf::NotInSet | hmf::NoConsume);
    }
};

TEST_F(PropertyTest, EveryHighlighterOverTheSystemHeaders) {
    const std::vector<Lines> &files = Headers();
    if (files.empty()) GTEST_SKIP() << "no /usr/include";
    CheckAll(files, true);
}

TEST_F(PropertyTest, EveryHighlighterOverOtherLanguages) {
    const std::vector<Lines> corpora[] = {
        Language({"/usr/share/doc/regina-rexx"}, {".rexx", ".rex", ".cmd"}),
        Language({"/usr/lib/gcc/x86_64-linux-gnu/12/adainclude"}, {".adb", ".ads"}),
        Language({"/usr/share/doc/fp-units-misc", "/usr/share/fpcsrc"}, {".pp", ".pas"}),
    };
    for (const std::vector<Lines> &files : corpora)
        CheckAll(files);
    // With tabs shown and a tab size that is no power of two, on every sixteenth header.
    B->Settings.Num[bf::ShowTabs] = 1;
    B->Settings.Num[bf::TabSize] = 3;
    std::vector<Lines> some;
    for (std::size_t i = 0; i < Headers().size(); i += 16)
        some.push_back(Headers()[i]);
    CheckAll(some);
}

// The markup, line, shell and Perl highlighters over their own languages where the machine has
// them, and each over a share of the headers. Overstrike is left out: its columns are not the
// line's width.
TEST_F(PropertyTest, MarkupShellAndPerlHighlighters) {
    const struct {
        const char *Name;
        SyntaxProc Proc;
        std::vector<Lines> Own;
    } procs[] = {
        {"PERL", HighlightPerl, Language({"/usr/share/perl/5.36", "/usr/share/perl5"}, {".pm", ".pl"})},
        {"SH", HighlightSh, Language({"/usr/share/dpkg", "/usr/share/ucf", "/usr/share/vim"}, {".sh"})},
        {"HTML", HighlightHtml,
         Language({"/usr/share/doc/base-passwd", "/usr/share/doc/libffi8"}, {".html"})},
        {"TEX", HighlightTex, {}},
        {"MAKE", HighlightMake, {}},
        {"DIFF", HighlightDiff, {}},
        {"MERGE", HighlightMerge, {}},
        {"IPF", HighlightIpf, {}},
        {"MSG", HighlightMsg, {}},
    };
    const std::vector<Lines> &headers = Headers();
    const std::size_t count = std::size(procs);
    for (std::size_t k = 0; k < count; k++) {
        Check(procs[k].Proc, procs[k].Name, procs[k].Own);
        std::vector<Lines> part;
        for (std::size_t i = k; i < headers.size(); i += 4 * count)
            part.push_back(headers[i]);
        Check(procs[k].Proc, procs[k].Name, part);
    }
}

// Machines made at random, cycles and all, must keep the same properties and never hang.
TEST_F(PropertyTest, RandomMachines) {
    std::mt19937 rng(12345);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const std::vector<Lines> &files = Headers();
    std::vector<Lines> sample(files.begin(), files.begin() + std::min<std::size_t>(files.size(), 120));
    const char *texts[] = {"", "/*", "*/", "\"", "\\", "a", "in", "#", " ", "x", "0-9", "a-z", " -/"};
    for (int round = 0; round < 20; round++) {
        Colorize.hm = std::make_unique<HStateMachine>();
        HStateMachine &m = *Colorize.hm;
        int states = 1 + pick(5);
        for (int s = 0; s < states; s++) {
            HState st;
            st.color = pick(30) - 1;
            if (pick(2)) {
                st.wordChars.emplace();
                SetCharSet(*st.wordChars, pick(2) ? "a-z" : "a-zA-Z_0-9");
                AddKeyword(st.keywords, kKeywordAttr, "if");
            }
            st.options = pick(8);
            st.nextKwdMatchedState = pick(states + 2) - 1;
            st.nextKwdNotMatchedState = pick(states + 2) - 1;
            st.nextKwdNoCharState = pick(states + 2) - 1;
            m.AddState(st);
            for (int t = pick(5); t > 0; t--) {
                HTrans tr;
                tr.match = texts[pick(13)];
                tr.matchLen = int(tr.match.size());
                tr.matchFlags = pick(0x2000) & 0x1775;
                if (tr.matchFlags & (hmf::InSet | hmf::NotInSet)) {
                    SetCharSet(tr.matchSet, tr.match.c_str());
                    tr.matchLen = 1;
                }
                tr.nextState = pick(states + 1);
                tr.color = pick(28);
                m.AddTrans(tr);
            }
        }
        Check(HighlightSimple, "SIMPLE (random machine)", sample);
    }
}

} // namespace
