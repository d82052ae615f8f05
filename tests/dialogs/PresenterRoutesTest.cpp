// A caller's own page and routes on the dialogs' server (what `vexhost open` serves): the page at
// "/" and the dialog page moved to "/dialogs", a route's request and answer passed through, and
// the same refusals for the caller's routes as for the dialogs' own (no token, another token,
// another Host, another origin).
#include "dialogkit/BrowserPresenter.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

namespace {

TEST(PresenterRoutes, CallersPageAndRoutesUnderTheSameRefusals) {
    dk::BrowserOptions options;
    options.page = "<!DOCTYPE html><title>drawing</title>";
    dk::BrowserPresenter presenter(options);
    // The POST handler fills this through a captured reference, so the string has to stay alive as
    // long as a request can still reach that route.
    std::string seen;
    presenter.AddRoute("POST", "/api/input", [&seen](const dk::WebRequest& req) {
        seen = req.method + " " + req.path + " " + req.body;
        return dk::WebResponse{201, "text/plain", "taken", {{"X-Answer", "yes"}}};
    });
    // The lookup with at() needs since in the query, so a request to this route has to carry it.
    presenter.AddRoute("GET", "/api/state", [](const dk::WebRequest& req) {
        return dk::WebResponse{200, "application/json", "{\"since\":\"" + req.params.at("since") + "\"}", {}};
    });
    std::string error;
    ASSERT_TRUE(presenter.Start(error)) << error;
    // The token opens the query string, so further parameters are appended with "&": the state
    // request becomes /api/state?t=<token>&since=7.
    const std::string t = "?t=" + presenter.Token();
    const std::string own = "http://127.0.0.1:" + std::to_string(presenter.Port());

    httplib::Client client("127.0.0.1", presenter.Port());
    auto page = client.Get("/" + t);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, options.page);
    auto dialogs = client.Get("/dialogs" + t);
    ASSERT_TRUE(dialogs);
    EXPECT_EQ(dialogs->status, 200);
    // The caller's page contains no script tag, so finding one shows that a different page is
    // served here.
    EXPECT_NE(dialogs->body.find("<script>"), std::string::npos);

    auto state = client.Get("/api/state" + t + "&since=7");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->body, "{\"since\":\"7\"}");
    auto input = client.Post("/api/input" + t, httplib::Headers{{"Origin", own}}, "{\"action\":\"start\"}",
                             "application/json");
    ASSERT_TRUE(input);
    EXPECT_EQ(input->status, 201);
    EXPECT_EQ(input->body, "taken");
    EXPECT_EQ(input->get_header_value("X-Answer"), "yes");
    // The path reaches the handler without its query, so the token does not appear in it.
    EXPECT_EQ(seen, "POST /api/input {\"action\":\"start\"}");

    struct Refused {
        const char* what;
        std::string path;
        httplib::Headers headers;
    };
    // The last three rows carry the valid token, so their 403 must come from the Host or Origin
    // header alone. The last differs from the accepted origin only in its port.
    const Refused refused[] = {
        {"no token", "/api/input", {}},
        {"another token", "/api/input?t=0123456789abcdef0123456789abcdef", {}},
        {"another Host", "/api/input" + t, {{"Host", "evil.example:" + std::to_string(presenter.Port())}}},
        {"another origin", "/api/input" + t, {{"Origin", "http://evil.example"}}},
        {"a page on another port", "/api/input" + t, {{"Origin", "http://127.0.0.1:1"}}},
    };
    // The accepted POST left its text here. Without clearing it, the final check could not show
    // that no refused request ran the handler, which the 403 status alone does not prove.
    seen.clear();
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        httplib::Client fresh("127.0.0.1", presenter.Port());
        auto answer = fresh.Post(r.path, r.headers, "{\"action\":\"start\"}", "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 403);
    }
    EXPECT_EQ(seen, "") << "a refused request reached the route";
    presenter.Finish(L"");
}

}  // namespace
