// The chunks that loaded lines live in, as lines change: the text always stays the lines', and
// the memory follows the text that lines still use.

#include <random>
#include <string>
#include <vector>

#include "child_figure.h"
#include "editor/e_line.h"
#include "editor/e_search.h"
#include "file_fixture.h"

namespace {

class LineStore : public FileTest {
  protected:
    // n lines of 99 characters, each starting with its number, so that any line in a wrong place
    // or with another's text shows.
    std::string Text(int n) {
        std::string bytes;
        for (int i = 0; i < n; i++) {
            std::string line = std::to_string(i) + ":";
            line.resize(99, char('a' + i % 26));
            bytes += line + "\n";
        }
        return bytes;
    }
    static std::string LineText(const EBuffer &b, int row) {
        const ETextLine *line = b.RealLine(row);
        return std::string(line->Chars.get(), std::size_t(line->Count));
    }
};

// Every line but one in a hundred grows: a chunk that keeps a few of its lines must not stay
// whole behind them, nor may the changed lines take a heap block each. Measured in a child, whose
// memory is its own.
TEST_F(LineStore, MemoryFollowsTheTextAfterEveryLineChanged) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's heap counts differently";
#else
    const int n = 84000; // 8 MB
    std::string bytes = Text(n);
    std::string path = Dir.Write("file", bytes);
    EBuffer &b = Open(path);
    double ratio = InChild([&] {
        long long before = StatusKiB("VmRSS:");
        if (b.LoadFrom(path.c_str()) != 1 || b.RCount != n + 1) return -1.0;
        b.Settings.Num[bf::Undo] = 0;
        for (int row = 0; row < n; row++)
            if (row % 100 != 0) b.InsertChars(row, 2, 3, "+++");
        ReleaseRetiredLineChunks();
        double result = double(StatusKiB("VmRSS:") - before) * 1024 / double(bytes.size());
        for (int row = 0; row < n; row++) {
            std::string want = bytes.substr(std::size_t(row) * 100, 99);
            if (row % 100 != 0) want.insert(2, "+++");
            if (LineText(b, row) != want) return -2.0;
        }
        return result;
    });
    EXPECT_NE(ratio, -2) << "a line lost or changed its text";
    EXPECT_GT(ratio, 0) << "the load failed";
    // Loaded, the lines take some 1.3 times the file; the chunks may hold a 32nd more and two
    // chunks, which on this small file is another quarter. Chunks held whole took 2.5 times.
    EXPECT_LE(ratio, 1.8) << "the lines take " << ratio << " times the file's size";
    view->CloseModel(&b);
#endif
}

// Lines change, shrink, grow past what a chunk holds, go and come back by undo, in random order
// over a file of several chunks, so that chunks are emptied into others many times: every line
// keeps its text, and the chunks never hold much more than it.
TEST_F(LineStore, LinesKeepTheirTextWhileChunksAreEmptied) {
    const int n = 30000; // 3 MB
    std::string bytes = Text(n);
    std::vector<std::string> model;
    for (int i = 0; i < n; i++)
        model.push_back(bytes.substr(std::size_t(i) * 100, 99));
    model.emplace_back();
    std::string path = Dir.Write("file", bytes);
    EBuffer &b = Open(path);
    ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
    b.Settings.Num[bf::Undo] = 1;
    b.Settings.Num[bf::UndoLimit] = -1;
    ASSERT_EQ(b.RCount, n + 1);
    std::mt19937 gen(7);
    auto pick = [&gen](int k) { return int(gen() % std::uint32_t(k)); };
    auto same = [&]() {
        if (b.RCount != int(model.size())) return false;
        for (int row = 0; row < b.RCount; row++)
            if (LineText(b, row) != model[std::size_t(row)]) return false;
        return true;
    };
    const std::string longText(ELineCarver::kLongestCarved + 10, 'L');
    for (int step = 0; step < 60000; step++) {
        int row = pick(b.RCount);
        std::string &m = model[std::size_t(row)];
        switch (pick(32)) {
        case 0:
        case 1:
        case 2: // shrinks in place
            if (!m.empty()) {
                int ofs = pick(int(m.size())), count = 1 + pick(int(m.size()) - ofs);
                ASSERT_EQ(b.DeleteChars(row, ofs, count), 1);
                m.erase(std::size_t(ofs), std::size_t(count));
            }
            break;
        case 3: // deleted, with its text in the undo records
            if (b.RCount > 2) {
                ASSERT_EQ(b.DeleteLine(row, 0), 1);
                model.erase(model.begin() + row);
            }
            break;
        case 4: // grows past a chunk's lines
            if (pick(10) == 0) {
                ASSERT_EQ(b.InsertChars(row, 0, int(longText.size()), longText.data()), 1);
                m.insert(0, longText);
            }
            break;
        default: { // grows by a few characters, as a replacement or typing does
            int ofs = pick(int(m.size()) + 1), count = 1 + pick(8);
            std::string text(std::size_t(count), char('A' + pick(26)));
            ASSERT_EQ(b.InsertChars(row, ofs, count, text.data()), 1);
            m.insert(std::size_t(ofs), text);
        }
        }
        if (step % 2000 == 0) ReleaseRetiredLineChunks();
    }
    ASSERT_TRUE(same()) << "a line lost or changed its text";
    ReleaseRetiredLineChunks();
    ELineStoreFigures f = LineStoreFigures();
    EXPECT_LE(f.Used - f.Live, f.Live / 32 + 2 * ELineCarver::kChunkSize)
        << f.Used << " bytes taken for " << f.Live << " in use";
    EXPECT_EQ(f.Retired, 0u);
    // Undoing every change walks back over the moved lines to the file as loaded.
    while (b.Undo() == 1) {
    }
    EXPECT_EQ(b.RCount, n + 1);
    for (int row = 0; row < n; row++)
        if (LineText(b, row) != bytes.substr(std::size_t(row) * 100, 99)) {
            ADD_FAILURE() << "row " << row << " came back as " << LineText(b, row);
            break;
        }
    view->CloseModel(&b);
}

// A file of many short lines loaded and closed, again and again, as a user opens and closes a
// big file: each close gives back the chunks of records and of characters its lines used, so the
// store holds after every round what it held after the first.
TEST_F(LineStore, ClosedFilesGiveTheirChunksBack) {
    std::string bytes;
    for (int i = 0; i < 150000; i++)
        bytes += i % 10 ? "a\n" : std::string(60, char('a' + i % 26)) + "\n";
    const std::string path = Dir.Write("file", bytes);
    std::size_t first = 0;
    for (int round = 0; round < 4; round++) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        EBuffer &b = Open(path);
        ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
        ASSERT_EQ(b.RCount, 150001);
        view->CloseModel(&b);
        ReleaseRetiredLineChunks();
        const ELineStoreFigures f = LineStoreFigures();
        if (round == 0) first = f.Mapped();
        EXPECT_EQ(f.Mapped(), first) << f.Records << " chunks of records and " << f.Chunks
                                     << " of characters are left";
    }
}

// A replacement of every match writes each row's new text where the line lives when it is no
// longer than the old one, and Undo does when the replacement was longer: such a replace takes no
// new place for any line. A line that shrank grows back into what it gave up, so Undo of a shorter
// replacement and Redo of a longer one move no line either. Undo and Redo give back each text.
TEST_F(LineStore, ReplacementsThatFitStayWhereTheLineLives) {
    struct Case {
        const char *With;
        bool StaysOnReplace;
    };
    const Case cases[] = {
        {"LAMBDA", true},
        {"fn", true},
        {"function", false},
        {"", true},
    };
    std::string bytes;
    for (int i = 0; i < 200; i++)
        bytes += std::to_string(i) + (i % 3 ? " x lambda y lambda\n" : " lambda\tz\n");
    const std::string path = Dir.Write("file", bytes);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "with \"" << c.With << '"');
        EBuffer &b = Open(path);
        ASSERT_EQ(b.LoadFrom(path.c_str()), 1);
        b.Settings.Num[bf::Undo] = 1;
        std::vector<std::string> loaded, replaced;
        std::vector<const char *> places;
        for (int row = 0; row < b.RCount; row++) {
            loaded.push_back(LineText(b, row));
            places.push_back(b.RealLine(row)->Chars.get());
        }
        SearchReplaceRecord r;
        SetSearchText(r.Find, "lambda");
        SetSearchText(r.Replace, c.With);
        ASSERT_EQ(ParseSearchOptions(1, "gan", &r.Options), 1);
        r.Options |= FindOpt_Replace;
        b.BeginCommandGroup();
        ASSERT_EQ(b.RunFind(&r), 1);
        EXPECT_EQ(r.MatchCount, 67 + 2 * 133);
        const int rows = b.RCount - 1; // the last line is empty
        for (int row = 0; row < rows; row++) {
            std::string want = loaded[std::size_t(row)];
            for (std::size_t at; (at = want.find("lambda")) != std::string::npos;)
                want.replace(at, 6, c.With);
            ASSERT_EQ(LineText(b, row), want) << "row " << row;
            replaced.push_back(want);
            if (c.StaysOnReplace) {
                ASSERT_EQ(b.RealLine(row)->Chars.get(), places[std::size_t(row)]) << "row " << row;
            }
            places[std::size_t(row)] = b.RealLine(row)->Chars.get();
        }
        b.BeginCommandGroup();
        ASSERT_EQ(b.Undo(), 1);
        for (int row = 0; row < rows; row++) {
            ASSERT_EQ(LineText(b, row), loaded[std::size_t(row)]) << "row " << row << " after Undo";
            ASSERT_EQ(b.RealLine(row)->Chars.get(), places[std::size_t(row)])
                << "row " << row << " moved on Undo";
        }
        b.BeginCommandGroup();
        ASSERT_EQ(b.Redo(), 1);
        for (int row = 0; row < rows; row++) {
            ASSERT_EQ(LineText(b, row), replaced[std::size_t(row)]) << "row " << row << " after Redo";
            ASSERT_EQ(b.RealLine(row)->Chars.get(), places[std::size_t(row)])
                << "row " << row << " moved on Redo";
        }
        view->CloseModel(&b);
    }
}

} // namespace
