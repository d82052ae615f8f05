// The browser presentation without a browser: a client thread plays the page, posting the
// user's actions and reading the published state, while DoModal runs on the test's thread.
// Covers the token and host checks, the answer after each action, modality over a nested
// dialog, the pictures and the idle timeout.
#include "dialogkit/BrowserPresenter.h"
#include "dialogkit/Dialog.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;

constexpr int kOuter = 300, kInner = 301;
constexpr int kOpenInner = 3001, kCheck = 3002, kEdit = 3003, kPicture = 3004;

dk::ResourceModule MakeModule() {
    auto ctl = [](int id, dk::ControlKind kind, uint32_t style = 0, int bitmap = 0) {
        dk::ControlTemplate c;
        c.id = id;
        c.kind = kind;
        c.text = L"텍스트";
        c.rect = {8, 16, 40, 12};
        c.style = style;
        c.bitmap = bitmap;
        return c;
    };
    dk::ResourceModule module("page-test");
    dk::DialogTemplate outer;
    outer.id = kOuter;
    outer.caption = L"바깥";
    outer.width = 200;
    outer.height = 100;
    outer.fontName = L"MS Shell Dlg";
    outer.controls = {ctl(kOpenInner, dk::ControlKind::PushButton), ctl(kCheck, dk::ControlKind::CheckBox, dk::kAutoToggle),
                      ctl(kEdit, dk::ControlKind::Edit), ctl(kPicture, dk::ControlKind::Picture, 0, 9),
                      ctl(dk::IDOK, dk::ControlKind::PushButton)};
    module.AddDialog(outer);
    dk::DialogTemplate inner = outer;
    inner.id = kInner;
    inner.controls = {ctl(dk::IDOK, dk::ControlKind::PushButton, dk::kDefaultButton)};
    module.AddDialog(inner);
    module.AddBitmap(9, dk::Bitmap(5, 3, 0x336699));
    return module;
}

class Inner : public dk::Dialog {
public:
    Inner() : dk::Dialog(kInner) {}
};

class Outer : public dk::Dialog {
public:
    Outer() : dk::Dialog(kOuter) {
        On(dk::Notify::Clicked, kOpenInner, [this] {
            Inner inner;
            innerResult = inner.DoModal();
        });
    }
    int innerResult = 0;
};

// The page's side of the conversation.
struct Page {
    httplib::Client client;
    std::string token;
    Page(int port, std::string t) : client("127.0.0.1", port), token(std::move(t)) {
        client.set_read_timeout(30, 0);
    }
    json State(uint64_t since) {
        auto r = client.Get(("/state?t=" + token + "&since=" + std::to_string(since)).c_str());
        return r && r->status == 200 ? json::parse(r->body) : json();
    }
    // Waits until the published state holds the given number of dialogs.
    json WaitForDialogs(size_t count) {
        json s = State(0);
        for (int i = 0; i < 50 && s.is_object() && s["dialogs"].size() != count; ++i)
            s = State(s["version"].get<uint64_t>());
        return s;
    }
    json Act(uint64_t serial, int id, const std::string& kind, json extra = json::object()) {
        json body = {{"serial", serial}, {"id", id}, {"kind", kind}};
        body.update(extra);
        auto r = client.Post(("/event?t=" + token).c_str(), body.dump(), "application/json");
        return r && r->status == 200 ? json::parse(r->body) : json();
    }
};

json ControlOf(const json& dialog, int id) {
    for (const json& c : dialog["controls"])
        if (c["id"] == id) return c;
    return json();
}

class BrowserPresentation : public ::testing::Test {
protected:
    dk::ResourceModule module_ = MakeModule();
    dk::ResourceScope scope_{module_};
};

}  // namespace

// Requests without the token, with another token, or for another host name are refused.
TEST_F(BrowserPresentation, RefusesRequestsWithoutTheToken) {
    dk::BrowserPresenter presenter;
    std::string error;
    ASSERT_TRUE(presenter.Start(error)) << error;
    httplib::Client client("127.0.0.1", presenter.Port());
    const std::string token = presenter.Token();
    ASSERT_EQ(token.size(), 32u);
    EXPECT_NE(presenter.Address().find("http://127.0.0.1:"), std::string::npos);
    const std::pair<std::string, int> requests[] = {
        {"/", 403}, {"/?t=", 403}, {"/?t=" + token.substr(1), 403}, {"/state", 403},
        {"/?t=" + token, 200}, {"/state?t=" + token, 200}};
    for (const auto& [path, status] : requests) {
        auto r = client.Get(path.c_str());
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, status) << path;
    }
    auto post = client.Post("/event", "{}", "application/json");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 403);
    httplib::Headers otherHost = {{"Host", "example.org"}};
    auto rebound = client.Get(("/?t=" + token).c_str(), otherHost);
    ASSERT_TRUE(rebound);
    EXPECT_EQ(rebound->status, 403);
    presenter.Finish(L"");
}

// Each action's answer is the state after it: a click that opens a dialog answers with both
// dialogs, only the topmost takes input, and OK on the outer dialog ends DoModal with IDOK.
TEST_F(BrowserPresentation, ActionsAnswerWithTheNewState) {
    dk::BrowserPresenter presenter;
    std::string error;
    ASSERT_TRUE(presenter.Start(error)) << error;
    dk::PresenterScope presenterScope(presenter);
    json first, opened, ignored, closedInner, typed, done;
    std::string bitmap;
    std::thread page([&] {
        Page p(presenter.Port(), presenter.Token());
        first = p.WaitForDialogs(1);
        if (!first.is_object() || first["dialogs"].size() != 1) return;
        uint64_t outer = first["dialogs"][0]["serial"];
        std::string image = ControlOf(first["dialogs"][0], kPicture)["image"];
        auto r = p.client.Get(image.c_str());
        if (r && r->status == 200) bitmap = r->body;
        opened = p.Act(outer, kOpenInner, "click");
        ignored = p.Act(outer, kCheck, "click");  // the outer dialog is under the inner one
        uint64_t inner = opened["dialogs"][1]["serial"];
        closedInner = p.Act(inner, dk::IDOK, "click");
        typed = p.Act(outer, kEdit, "text", {{"text", "8.5 ㎜"}});
        done = p.Act(outer, dk::IDOK, "click");
    });
    Outer dlg;
    int result = dlg.DoModal();
    page.join();
    presenter.Finish(L"끝");

    EXPECT_EQ(result, dk::IDOK);
    EXPECT_EQ(dlg.innerResult, dk::IDOK);
    ASSERT_EQ(first["dialogs"].size(), 1u);
    const json& d = first["dialogs"][0];
    EXPECT_EQ(d["caption"], "바깥");
    EXPECT_EQ(d["client"], json::array({300, 163}));  // 200 x 100 dialog units at 6 x 13
    EXPECT_EQ(ControlOf(d, kCheck)["px"], json::array({12, 26, 60, 20}));
    EXPECT_EQ(ControlOf(d, kCheck)["text"], "텍스트");
    ASSERT_EQ(bitmap.size(), 54u + 16u * 3u);  // rows of 5 pixels padded to 16 bytes
    EXPECT_EQ(bitmap.substr(0, 2), "BM");
    ASSERT_EQ(opened["dialogs"].size(), 2u);
    EXPECT_EQ(opened["dialogs"][1]["template"], kInner);
    EXPECT_EQ(ignored["dialogs"].size(), 2u);
    EXPECT_FALSE(ControlOf(ignored["dialogs"][0], kCheck)["checked"].get<bool>());
    ASSERT_EQ(closedInner["dialogs"].size(), 1u);
    EXPECT_EQ(ControlOf(typed["dialogs"][0], kEdit)["text"], "8.5 ㎜");
    EXPECT_EQ(done["dialogs"].size(), 0u);
    ASSERT_EQ(presenter.ClosedDialogs().size(), 2u);
    EXPECT_EQ(presenter.ClosedDialogs()[0].templateId, kInner);
    EXPECT_EQ(presenter.ClosedDialogs()[1].result, dk::IDOK);
    EXPECT_FALSE(presenter.TimedOut());
}

// A page that stays silent closes every open dialog, nested ones included, as cancelled.
TEST_F(BrowserPresentation, SilentPageTimesOut) {
    dk::BrowserOptions options;
    options.idleTimeout = std::chrono::milliseconds(1000);
    dk::BrowserPresenter presenter(options);
    std::string error;
    ASSERT_TRUE(presenter.Start(error)) << error;
    dk::PresenterScope presenterScope(presenter);
    std::thread page([&] {
        Page p(presenter.Port(), presenter.Token());
        json s = p.WaitForDialogs(1);
        if (s.is_object() && s["dialogs"].size() == 1) p.Act(s["dialogs"][0]["serial"], kOpenInner, "click");
    });
    Outer dlg;
    int result = dlg.DoModal();
    page.join();
    EXPECT_EQ(result, dk::IDCANCEL);
    EXPECT_EQ(dlg.innerResult, dk::IDCANCEL);
    EXPECT_TRUE(presenter.TimedOut());
    presenter.Finish(L"");
}
