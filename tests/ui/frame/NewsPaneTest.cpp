// The news pane and the update check against a loopback HTTPS server with
// certificates of a test authority: the language's section before the
// default one, links opened only as web addresses through a stand-in
// opener on the PATH, a release file that tells of nothing or of a newer
// release without running anything, and a stopped server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "GuiTestEnvironment.h"
#include "TempFolder.h"
#include "TestTls.h"
#include "WaitUntil.h"
#include "model/options/VexoData.h"
#include "platform/Download.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/OutputWnd.h"
#include "ui/frame/TestDocumentView.h"

#include <wx/listbox.h>

namespace lumora::test {
namespace {

TEST(NewsFile, SectionsEntriesAndPieces) {
    const std::wstring file = L"[Eng]\r\nEnglish one;https://example.org/1\n  English two;\nno semicolon here\n"
                              L"[Def]\nDefault one;https://example.org/d\n[Fin]\nSuomi;https://example.org/f\n";
    struct Case {
        std::wstring tag;
        std::vector<std::wstring> texts;
    };
    for (const Case& c : {Case{L"[Eng]", {L"English one", L"  English two"}}, Case{L"[Fin]", {L"Default one", L"Suomi"}},
                          Case{L"[Ger]", {L"Default one"}}}) {
        std::vector<std::wstring> texts;
        for (const NewsEntry& e : ParseNews(file, c.tag)) texts.push_back(e.text);
        EXPECT_EQ(texts, c.texts) << ToUtf8(c.tag);
    }
    const auto english = ParseNews(file, L"[Eng]");
    EXPECT_EQ(english[0].link, L"https://example.org/1");
    EXPECT_EQ(english[1].link, L"");
    // Headers in lower case and with blanks around them.
    EXPECT_EQ(ParseNews(L"  [eng]  \nA;b\n", L"[Eng]").size(), 1u);
    // A long line comes in pieces of 1,023 characters, each a line.
    const std::wstring longLine = L"[Eng]\n" + std::wstring(1023, L'x') + L"Tail;https://example.org/t\n";
    const auto pieces = ParseNews(longLine, L"[Eng]");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].text, L"Tail");
    std::wstring many = L"[Eng]\n";
    for (int i = 0; i < 2000; ++i) many += L"n;\n";
    EXPECT_EQ(ParseNews(many, L"[Eng]").size(), kMaxNews);

    for (auto [text, release] : {std::pair{L"Revisio;120", 120L}, std::pair{L"Other;1\nRevisio; 80x", 80L},
                                 std::pair{L"revisio;500", 0L}, std::pair{L"Revisio;", 0L}, std::pair{L"", 0L}})
        EXPECT_EQ(ReleaseOf(text), release) << ToUtf8(text);
    for (auto [link, opens] : {std::pair{L"https://example.org/a", true}, std::pair{L"HTTP://example.org", true},
                               std::pair{L"", false}, std::pair{L"file:///etc/passwd", false},
                               std::pair{L"javascript:alert(1)", false}, std::pair{L"https://", false},
                               std::pair{L"https://a b", false}, std::pair{L"mailto:a@b", false}})
        EXPECT_EQ(IsNewsLink(link), opens) << ToUtf8(link);
}

// Whether no stand-in opener this process started still runs (an ended
// one not yet collected counts as ended): an opener started in error has
// written its file by then.
bool NoOpenerRuns() {
    const std::string parent = std::to_string(::getpid());
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        std::ifstream in(entry.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        // "pid (comm) state ppid ...".
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == parent && line.substr(open + 1, close - open - 1) == "xdg-open" && state != "Z") return false;
    }
    return true;
}

struct NewsPaneTest : FrameWithViews {
    void SetUp() override {
        caKey = NewKey();
        ca = NewCertificate(caKey.get(), "Lumora Test Authority", true, nullptr, nullptr);
        serverKey = NewKey();
        serverCert = NewCertificate(serverKey.get(), "localhost", false, ca.get(), caKey.get());
        WritePem((folder.path / "ca.pem").string(), ca.get());
        server = std::make_unique<TlsServer>(serverCert.get(), serverKey.get());
        std::filesystem::create_directories(folder.path / "local");
        DownloadSettings s;
        s.HttpsBase = server->Base();
        s.HttpBase = server->Base();
        s.LocalFolder = TextOf(folder.path / "local");
        s.CaFile = (folder.path / "ca.pem").string();
        s.TimeoutSeconds = 3;
        s.ConnectTimeoutSeconds = 2;
        SetDownloadSettings(s);
        server->Route("/files/News_3_5.txt",
                      Ok("[Eng]\nHarbour release;https://example.org/harbour?a=1&b=$(id)\nNo link;\n"
                         "A file;file:///etc/passwd\nA script;javascript:alert(1)\n[Def]\nDefault;https://example.org/d\n"));
        // The stand-in opener writes its arguments, one a line.
        const std::filesystem::path bin = folder.path / "bin";
        std::filesystem::create_directories(bin);
        opened = folder.path / "opened.txt";
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << opened.string()
                                        << ".part' && mv '" << opened.string() << ".part' '" << opened.string() << "'\n";
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        ::setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
        FrameWithViews::SetUp();
    }
    void TearDown() override {
        FrameWithViews::TearDown();
        ::setenv("PATH", savedPath.c_str(), 1);
        server.reset();
        SetDownloadSettings({});
    }
    std::string Opened() {
        EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(opened); })) << "the opener ran";
        std::ifstream in(opened);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void DoubleClick(COutputWnd& pane, int line) {
        pane.List()->SetSelection(line);
        wxCommandEvent e(wxEVT_LISTBOX_DCLICK, pane.List()->GetId());
        e.SetEventObject(pane.List());
        e.SetInt(line);
        pane.List()->GetEventHandler()->ProcessEvent(e);
    }

    TempFolder folder;
    std::filesystem::path opened;
    std::string savedPath;
    Key caKey{nullptr, EVP_PKEY_free}, serverKey{nullptr, EVP_PKEY_free};
    Cert ca{nullptr, X509_free}, serverCert{nullptr, X509_free};
    std::unique_ptr<TlsServer> server;
};

TEST_F(NewsPaneTest, TheLanguagesNewsOpenAsWebAddressesOnly) {
    COutputWnd* pane = frame->NewsPane();
    ASSERT_NE(pane, nullptr);
    // The download runs off the thread; the list fills when it is in.
    EXPECT_TRUE(WaitUntil([&] {
        wxTheApp->Yield(true);
        return pane->Entries().size() >= 4;
    })) << "the news came in";
    ASSERT_EQ(pane->List()->GetCount(), 4u);
    EXPECT_EQ(pane->List()->GetString(0).ToStdWstring(), L"Harbour release");
    EXPECT_EQ(pane->List()->GetString(3).ToStdWstring(), L"A script");

    for (int line : {1, 2, 3}) {
        DoubleClick(*pane, line);
        EXPECT_FALSE(pane->OpenLine(line));
    }
    ASSERT_TRUE(WaitUntil(NoOpenerRuns)) << "every opener started has ended";
    EXPECT_FALSE(std::filesystem::exists(opened)) << "an empty, file or script link opens nothing";
    DoubleClick(*pane, 0);
    EXPECT_EQ(Opened(), "https://example.org/harbour?a=1&b=$(id)\n") << "one argument, as it stands";

    // Cleared, a double click finds no line to open.
    pane->List()->Clear();
    EXPECT_FALSE(pane->OpenLine(0));
}

TEST_F(NewsPaneTest, TheUpdateCheckTellsAndRunsNothing) {
    struct Case {
        std::string release;
        const wchar_t* told;
    };
    for (const Case& c : {Case{"Revisio;120\n", L"newest release"}, Case{"Other;9\nRevisio;99999\n", L"Release 99999"}}) {
        server->Route("/files/QumoRelease.txt", Ok(c.release));
        messages.shown.clear();
        frame->OnCommand(33852, 0);
        ASSERT_EQ(messages.shown.size(), 1u) << c.release;
        EXPECT_NE(messages.shown[0].text.find(c.told), std::wstring::npos) << ToUtf8(messages.shown[0].text);
        EXPECT_TRUE(frame->IsShown()) << "the program runs on";
    }
    ASSERT_TRUE(WaitUntil(NoOpenerRuns)) << "every opener started has ended";
    EXPECT_FALSE(std::filesystem::exists(opened)) << "no setup package is opened";
    // The server gone: the release cannot be read.
    server.reset();
    messages.shown.clear();
    frame->OnCommand(33852, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(L"cannot be read"), std::wstring::npos);
}

// A site that takes the connection and never answers: closing the pane
// breaks the download off at once instead of waiting out its time-out.
TEST_F(NewsPaneTest, ClosingThePaneBreaksOffADownloadThatHangs) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t len = sizeof at;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &len), 0);
    DownloadSettings s = GetDownloadSettings();
    s.HttpsBase = "https://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/";
    s.TimeoutSeconds = 60;
    s.ConnectTimeoutSeconds = 60;
    SetDownloadSettings(s);
    auto* pane = new COutputWnd(frame, true);
    // The transfer has reached the silent peer once its connection waits
    // to be taken.
    ASSERT_TRUE(WaitUntil([&] {
        pollfd waiting{listener, POLLIN, 0};
        return ::poll(&waiting, 1, 0) == 1;
    })) << "the download connects";
    const auto start = std::chrono::steady_clock::now();
    pane->Destroy();
    wxTheApp->Yield(true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0) << "the pane waited for the transfer's time-out";
    // The transfer is over: the peer reads the end of the connection.
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    timeval wait{30, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char bytes[4096];
    ssize_t got = 0;
    while ((got = ::recv(peer, bytes, sizeof bytes, 0)) > 0) {
    }
    EXPECT_EQ(got, 0) << "the connection is still open";
    ::close(peer);
    ::close(listener);
}

}  // namespace
}  // namespace lumora::test
