// Scripted sessions: the life cycle, JSON-RPC's errors, and each thing the
// server does for a document, as a client sees it in the replies.
#include <algorithm>
#include <string>

#include "apply_fixes.h"
#include "check.h"
#include "session.h"
#include "testkit.h"

namespace {

const std::string CAR = "ftire 225/50 R16\nrtire 245/40 R17\nmass 1420\nnum_gears 1\ng1 3.5\n";

std::string coupe() { return testkit::read_file(std::filesystem::path(EXAMPLES_DIR) / "coupe.txt"); }

std::vector<std::string> codes_of(const json& published)
{
    std::vector<std::string> codes;
    // The order is the published one; related notes are nested inside their diagnostic and never
    // appear here.
    for (const json& d : published["diagnostics"])
        codes.push_back(d["code"]);
    return codes;
}

json range(std::int64_t line, std::int64_t from, std::int64_t to_line, std::int64_t to)
{
    // Start line, start character, end line, end character, in UTF-16 code units, the encoding the
    // server announces.
    return {{"start", session::at(line, from)}, {"end", session::at(to_line, to)}};
}

TEST(LanguageServer, LifeCycle)
{
    session client;
    // -32002 is SERVER_NOT_INITIALIZED: a request before initialize gets this error, while a
    // notification gets no reply at all.
    json early = client.request("textDocument/hover", {{"textDocument", session::document()}, {"position", session::at(0, 0)}});
    EXPECT_EQ(early["error"]["code"], -32002);
    EXPECT_TRUE(client.notify("textDocument/didOpen", {{"textDocument", {{"uri", "file:///a"}, {"version", 1}, {"text", ""}}}}).empty())
        << "notifications before initialize are dropped";

    json init = client.initialize();
    const json& capabilities = init["result"]["capabilities"];
    EXPECT_EQ(capabilities["positionEncoding"], "utf-16");
    // 2 is incremental sync: changes may arrive as ranges, which the change tests below use
    // alongside full replacements.
    EXPECT_EQ(capabilities["textDocumentSync"]["change"], 2);
    EXPECT_EQ(capabilities["textDocumentSync"]["openClose"], true);
    for (const char* provider : {"hoverProvider", "completionProvider", "codeActionProvider", "documentSymbolProvider"})
        EXPECT_TRUE(capabilities.contains(provider)) << provider;
    EXPECT_EQ(init["result"]["serverInfo"]["name"], "rigcheck");
    // A second initialize is an invalid request, -32600.
    EXPECT_EQ(client.request("initialize")["error"]["code"], -32600);

    EXPECT_TRUE(client.request("shutdown")["result"].is_null());
    // After shutdown a request is refused with -32600, yet the server keeps running until the exit
    // notification arrives.
    EXPECT_EQ(client.request("textDocument/documentSymbol", {{"textDocument", session::document()}})["error"]["code"],
              -32600);
    EXPECT_FALSE(client.server().exited());
    EXPECT_TRUE(client.notify("exit").empty());
    EXPECT_TRUE(client.server().exited());
    EXPECT_EQ(client.server().exit_status(), 0);
}

TEST(LanguageServer, ExitWithoutShutdownIsAFailure)
{
    session client;
    client.initialize();
    client.notify("exit");
    EXPECT_TRUE(client.server().exited());
    EXPECT_EQ(client.server().exit_status(), 1);
}

TEST(LanguageServer, MalformedMessagesGetErrorsAndTheServerGoesOn)
{
    session client;
    client.initialize();
    // Each case sends one raw body and expects exactly one error reply with that code and id; the
    // id is null where it could not be read, as for a body that does not parse or an id that is an
    // object.
    const struct {
        const char* body;
        int code;
        json id;
    } cases[] = {
        {"{\"jsonrpc\":\"2.0\",\"id\":1,", -32700, nullptr},
        {"", -32700, nullptr},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"x\",\"params\":\"\xff\"}", -32700, nullptr}, // not UTF-8
        {"[{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"shutdown\"}]", -32600, nullptr},
        {"42", -32600, nullptr},
        {"{\"jsonrpc\":\"2.0\",\"id\":7}", -32600, 7},
        {"{\"jsonrpc\":\"1.0\",\"id\":7,\"method\":\"shutdown\"}", -32600, 7},
        {"{\"jsonrpc\":\"2.0\",\"id\":\"a\",\"method\":5}", -32600, "a"},
        {"{\"jsonrpc\":\"2.0\",\"id\":{},\"method\":\"shutdown\"}", -32600, nullptr},
        {"{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"textDocument/rename\"}", -32601, 3},
        {"{\"jsonrpc\":\"2.0\",\"id\":4,\"method\":\"textDocument/hover\",\"params\":{}}", -32602, 4},
        {"{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"textDocument/hover\",\"params\":"
         "{\"textDocument\":{\"uri\":\"file:///car.txt\"},\"position\":{\"line\":\"one\",\"character\":0}}}",
         -32602, 5},
        {"{\"jsonrpc\":\"2.0\",\"id\":6,\"method\":\"textDocument/codeAction\",\"params\":[1]}", -32602, 6},
    };
    // One client serves all cases in turn, so each reply also shows that the server outlived the
    // case before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        std::vector<json> replies = client.send_body(c.body);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0]["error"]["code"], c.code);
        // An id of 7 or "a" is echoed back even when the rest of the message is invalid.
        EXPECT_EQ(replies[0]["id"], c.id);
        EXPECT_EQ(replies[0]["jsonrpc"], "2.0");
    }
    // Unknown and malformed notifications, and replies to requests the
    // server never made, get nothing.
    for (const char* body : {"{\"jsonrpc\":\"2.0\",\"method\":\"$/setTrace\",\"params\":{}}",
                             "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didOpen\",\"params\":{\"textDocument\":3}}",
                             "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didChange\",\"params\":{}}",
                             "{\"jsonrpc\":\"2.0\",\"id\":9,\"result\":null}"})
        EXPECT_TRUE(client.send_body(body).empty()) << body;
    // And the server still works.
    EXPECT_EQ(codes_of(client.open(CAR + "redlin 7400\n")), std::vector<std::string>{"unknown-key"});
}

TEST(LanguageServer, PublishesDiagnosticsOnOpenAndEveryChangeAndClearsThemOnClose)
{
    session client;
    client.initialize();
    // The uri and version 3 are echoed into the published notification, so a client can match the
    // diagnostics to its text.
    json opened = client.open(CAR + "redlin 7400\n", "file:///car.txt", 3);
    EXPECT_EQ(opened["uri"], "file:///car.txt");
    EXPECT_EQ(opened["version"], 3);
    ASSERT_EQ(opened["diagnostics"].size(), 1u);
    const json& d = opened["diagnostics"][0];
    EXPECT_EQ(d["range"], range(5, 0, 5, 6));
    EXPECT_EQ(d["severity"], 1);
    EXPECT_EQ(d["code"], "unknown-key");
    EXPECT_EQ(d["source"], "rigcheck");
    EXPECT_EQ(d["message"], "'redlin' is not a key; did you mean 'redline'?");

    // Incremental: the key mended in place, then a warning typed in.
    json mended = client.change({{{"range", range(5, 6, 5, 6)}, {"text", "e"}}}, 4);
    EXPECT_EQ(mended["version"], 4);
    EXPECT_TRUE(mended["diagnostics"].empty());
    json warned = client.change({{{"range", range(2, 5, 2, 9)}, {"text", "1,420"}}}, 5);
    EXPECT_EQ(codes_of(warned), std::vector<std::string>{"trailing-text"});
    EXPECT_EQ(warned["diagnostics"][0]["severity"], 2);
    // Full: the whole text replaced.
    EXPECT_EQ(codes_of(client.change({{{"text", "ftire 225/50 R16\n"}}}, 6)).front(), "missing-tire");

    // Closing answers with one publication of an empty list for that uri.
    std::vector<json> closed = client.notify("textDocument/didClose", {{"textDocument", session::document()}});
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0]["params"]["uri"], "file:///car.txt");
    EXPECT_TRUE(closed[0]["params"]["diagnostics"].empty());
    EXPECT_TRUE(client.notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///car.txt"}, {"version", 7}}},
                                                         {"contentChanges", {{{"text", "x"}}}}})
                    .empty())
        << "a closed document is no longer checked";
}

TEST(LanguageServer, ChangesApplyInOrderAtUtf16Positions)
{
    session client;
    client.initialize();
    // A comment with a character beyond U+FFFF (two code units) and one of
    // two bytes, on CR LF lines.
    client.open("; \xf0\x9f\x9a\x97 \xc3\xa9\r\n" + CAR);
    json result = client.change({{{"range", range(0, 5, 0, 6)}, {"text", "x"}},      // the é
                                 {{"range", range(0, 2, 0, 4)}, {"text", "car"}},    // the pair
                                 {{"range", range(3, 5, 3, 9)}, {"text", "1,420"}}}, // mass
                                2);
    ASSERT_EQ(codes_of(result), std::vector<std::string>{"trailing-text"});
    EXPECT_EQ(result["diagnostics"][0]["range"], range(3, 6, 3, 10)) << "',420', which rigsmith skips";
    // The first line is now "; car x": the key after it starts line 1.
    json symbols = client.request("textDocument/documentSymbol", {{"textDocument", session::document()}})["result"];
    EXPECT_EQ(symbols.back()["name"], "Tires");
    // Characters 0 to 16 are the whole ftire line.
    EXPECT_EQ(symbols.back()["children"][0]["range"], range(1, 0, 1, 16));
}

TEST(LanguageServer, RangesAreInUtf16CodeUnitsOnEveryKindOfLine)
{
    // With redline and a space taking characters 0 to 7, the value starts at 8; a character beyond
    // U+FFFF ends at 10, and so do two two-byte characters, since code units and not UTF-8 bytes
    // are counted. The no-break space literal is split after \xa0 because a hex escape would
    // otherwise take in the digits 7400; redline (7), the space (1) and 7400 (4) span 0 to 12.
    const struct {
        const char* name;
        std::string text;
        json expected; // the first diagnostic's range
    } cases[] = {
        {"a character beyond U+FFFF: two code units", CAR + "redline \xf0\x9f\x9a\x97\n", range(5, 8, 5, 10)},
        {"two-byte characters: one each", CAR + "redline \xc3\xa9\xc3\xa9\n", range(5, 8, 5, 10)},
        {"CR LF lines", "ftire 225/50 R16\r\nrtire 245/40 R17\r\nmass 1,420\r\nnum_gears 1\r\ng1 3.5\r\n",
         range(2, 6, 2, 10)},
        {"after a no-break space", CAR + "redline\xc2\xa0" "7400\n", range(5, 0, 5, 12)},
        {"a lone CR: a line end to the protocol, none to the checker", CAR + "redlin 7400\rmass 1420\n",
         range(5, 0, 5, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session client;
        client.initialize();
        json published = client.open(c.text);
        ASSERT_FALSE(published["diagnostics"].empty());
        EXPECT_EQ(published["diagnostics"][0]["range"], c.expected) << published.dump();
    }
}

TEST(LanguageServer, FirstSetHereIsRelatedInformation)
{
    session client;
    client.initialize();
    json published = client.open(CAR + "mass 1500\n");
    ASSERT_EQ(published["diagnostics"].size(), 1u) << "the note is not a diagnostic of its own";
    const json& d = published["diagnostics"][0];
    EXPECT_EQ(d["code"], "duplicate-key");
    EXPECT_EQ(d["range"], range(5, 0, 5, 4));
    ASSERT_EQ(d["relatedInformation"].size(), 1u);
    EXPECT_EQ(d["relatedInformation"][0]["message"], "first set here");
    EXPECT_EQ(d["relatedInformation"][0]["location"]["uri"], "file:///car.txt");
    EXPECT_EQ(d["relatedInformation"][0]["location"]["range"], range(2, 0, 2, 4));
}

TEST(LanguageServer, CommandLineOptionsApplyToEveryDocument)
{
    check_options options;
    // Options given at construction reach the checks of documents opened later; with trailing-text
    // silenced, the 1,1 value produces nothing.
    ASSERT_TRUE(silence_code(options, "trailing-text"));
    session client(options);
    client.initialize();
    EXPECT_TRUE(client.open(CAR + "ftire_grip 1,1\n")["diagnostics"].empty());
}

std::string hover_text(session& client, std::int64_t line, std::int64_t character)
{
    json reply = client.request("textDocument/hover", {{"textDocument", session::document()}, {"position", session::at(line, character)}});
    // An empty string stands for a null result: no hover there.
    return reply["result"].is_null() ? "" : reply["result"]["contents"]["value"].get<std::string>();
}

TEST(LanguageServer, HoverOnAKeyTellsWhatTheTableAndTheTextSay)
{
    session client;
    client.initialize();
    client.open(coupe());
    std::string mass = hover_text(client, 8, 2); // mass                1420        ; kg, ...
    for (const char* part : {"**mass**", "(kg)", "mass of the car", "Default 0", "from 50 to 60000", "stores `1420`"})
        EXPECT_NE(mass.find(part), std::string::npos) << part << " in " << mass;
    std::string tire = hover_text(client, 98, 0);
    EXPECT_NE(tire.find("**ftire**"), std::string::npos) << tire;
    EXPECT_NE(tire.find("`235/40 R18`: width 235 mm, aspect ratio 40, rim 18 in"), std::string::npos) << tire;
    // Character 40 of that line lies in its comment, which gets no hover.
    EXPECT_EQ(hover_text(client, 8, 40), "") << "in the comment";
    EXPECT_EQ(hover_text(client, 0, 3), "") << "on a comment line";

    // ftire_grip is set twice, and the hover reports the later value.
    client.change({{{"text", CAR + "ftire_grip 1.1\nftire_grip 1.05 ; the last counts\n"}}}, 2);
    EXPECT_NE(hover_text(client, 5, 3).find("stores `1.05`"), std::string::npos);
    client.change({{{"text", CAR}}}, 3);
    client.change({{{"range", range(5, 0, 5, 0)}, {"text", "redline\n"}}}, 4);
    EXPECT_NE(hover_text(client, 5, 3).find("Never set in this text: rigsmith stores the default, `0`"), std::string::npos)
        << "a key with no value is no setting";
}

TEST(LanguageServer, HoverOnADiagnosticGivesItsCodesPage)
{
    session client;
    client.initialize();
    client.open(CAR + "redlin 7400\nmass 1,420\n");
    std::string unknown = hover_text(client, 5, 3);
    EXPECT_NE(unknown.find("**unknown-key** (error)"), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("The first word of a line is no key"), std::string::npos) << unknown;
    // Character 7 of mass 1,420 lies both on the mass line and inside the trailing-text range 6 to
    // 10, so the hover holds both texts.
    std::string both = hover_text(client, 6, 7);
    EXPECT_NE(both.find("**mass** (kg)"), std::string::npos) << both;
    EXPECT_NE(both.find("**trailing-text**"), std::string::npos) << both;
    EXPECT_NE(both.find("mass 1,500\npower_max 197 hp"), std::string::npos) << "the wrong example";
    EXPECT_NE(both.find("-Wno-trailing-text"), std::string::npos) << "how to silence it";
}

json completion_items(session& client, std::int64_t line, std::int64_t character)
{
    // Where the result holds no items, indexing gives null, and json's empty() reports null as
    // empty.
    return client.request("textDocument/completion",
                          {{"textDocument", session::document()}, {"position", session::at(line, character)}})["result"]["items"];
}

const json* item_labelled(const json& items, const std::string& label)
{
    // The first item with that label, or null where none has it.
    for (const json& item : items)
        if (item["label"] == label)
            return &item;
    return nullptr;
}

TEST(LanguageServer, CompletesKeysAndTireSizes)
{
    session client;
    // This client declares snippet support; the plain session below does not, and gets text with
    // no placeholders.
    client.initialize({{"textDocument", {{"completion", {{"completionItem", {{"snippetSupport", true}}}}}}}});
    client.open(CAR + "  redl 7400\nftire \nrtire 2\nmass 15 ; red\n");
    // Character 4 is inside redl, which is indented two spaces; 104 is the number of items the
    // server offers for a key position.
    json keys = completion_items(client, 5, 4);
    EXPECT_EQ(keys.size(), 104u);
    const json* redline = item_labelled(keys, "redline");
    ASSERT_NE(redline, nullptr);
    EXPECT_EQ((*redline)["detail"], "rpm: redline engine speed");
    EXPECT_EQ((*redline)["textEdit"]["range"], range(5, 2, 5, 6)) << "the whole word, typed on either side";
    EXPECT_EQ((*redline)["textEdit"]["newText"], "redline");

    json tire = completion_items(client, 6, 6);
    ASSERT_EQ(tire.size(), 1u);
    // 2 is the snippet format: the placeholders 1 to 3 hold the three numbers of a tire size.
    EXPECT_EQ(tire[0]["insertTextFormat"], 2);
    EXPECT_EQ(tire[0]["textEdit"]["newText"], "${1:225}/${2:50} R${3:16}");
    // An empty range at the cursor, as nothing of the size is typed yet.
    EXPECT_EQ(tire[0]["textEdit"]["range"], range(6, 6, 6, 6));
    // On rtire 2 with the cursor after the 2, the edit spans 6 to 7 and so replaces the typed
    // digit.
    EXPECT_EQ(completion_items(client, 7, 7)[0]["textEdit"]["range"], range(7, 6, 7, 7));

    EXPECT_TRUE(completion_items(client, 8, 7).empty()) << "a number's value";
    EXPECT_TRUE(completion_items(client, 8, 13).empty()) << "a comment";

    session plain;
    plain.initialize();
    plain.open("ftire ");
    json text = completion_items(plain, 0, 6);
    ASSERT_EQ(text.size(), 1u);
    // 1 is plain text: without snippet support the size is inserted whole.
    EXPECT_EQ(text[0]["insertTextFormat"], 1);
    EXPECT_EQ(text[0]["textEdit"]["newText"], "225/50 R16");
}

json actions_at(session& client, const json& where)
{
    // The context's diagnostics list is empty, yet the quick-fix test below still gets an action,
    // so the server finds the diagnostics for an action itself.
    return client.request("textDocument/codeAction",
                          {{"textDocument", session::document()}, {"range", where}, {"context", {{"diagnostics", json::array()}}}})["result"];
}

TEST(LanguageServer, QuickFixesMakeWhatTheFixesMake)
{
    // Every fix offered, applied at its UTF-16 positions, gives the text
    // that applying the checker's fixes gives.
    const std::string texts[] = {
        CAR + "redlin 7400\n",
        CAR + "redline\xc2\xa0" "7400 ; \xf0\x9f\x9a\x97\n",
        CAR + "power_max 147kW ; \xc3\xa9\r\nredline = 7400\r\n",
        "\xEF\xBB\xBF" + CAR,
        CAR + "          redline 7400\n",
    };
    // The texts put a fix after a wide character, beside a no-break space (split so the escape
    // does not take in the digits), on CR LF lines, after leading bytes before CAR, and on an
    // indented line.
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        session client;
        client.initialize();
        client.open(text);
        json actions = actions_at(client, range(0, 0, 99, 0));
        json edits = json::array();
        for (const json& action : actions) {
            // Only preferred actions are fixes; the ignore-comment actions are not preferred, as
            // ignored() checks.
            if (!action["isPreferred"])
                continue;
            EXPECT_EQ(action["kind"], "quickfix");
            EXPECT_EQ(action["diagnostics"].size(), 1u);
            for (const json& edit : action["edit"]["changes"]["file:///car.txt"])
                edits.push_back(edit);
        }
        ASSERT_FALSE(edits.empty());
        // All preferred edits are applied together and compared with the checker's own fixes on
        // the UTF-8 text, so positions converted to UTF-16 must land where those fixes do.
        std::string fixed = apply_text_edits(text, edits);
        check_result found = check_definition(text, {});
        EXPECT_EQ(fixed, apply_fixes(text, found));
        check_result left = check_definition(fixed, {});
        EXPECT_FALSE(has_error_or_warning(left)) << fixed;
    }
}

TEST(LanguageServer, QuickFixIsOfferedWhereItsDiagnosticIs)
{
    session client;
    client.initialize();
    client.open(CAR + "redlin 7400\n");
    json actions = actions_at(client, range(5, 2, 5, 2));
    ASSERT_EQ(actions.size(), 1u) << "an error: no comment silences it";
    EXPECT_EQ(actions[0]["title"], "Replace `redlin` with `redline`");
    EXPECT_EQ(actions[0]["isPreferred"], true);
    EXPECT_EQ(actions[0]["diagnostics"][0]["code"], "unknown-key");
    EXPECT_TRUE(actions_at(client, range(2, 0, 2, 4)).empty());
}

// The text after the code action of that title, asked for at the start of
// the line with the line's diagnostics as the context, as editors ask.
std::string ignored(const std::string& text, std::int64_t line, const std::string& title)
{
    session client;
    client.initialize();
    json published = client.open(text);
    json on_line = json::array();
    for (const json& d : published["diagnostics"])
        if (d["range"]["start"]["line"] == line)
            on_line.push_back(d);
    json actions = client.request("textDocument/codeAction", {{"textDocument", session::document()},
                                                              {"range", range(line, 0, line, 0)},
                                                              {"context", {{"diagnostics", on_line}}}})["result"];
    for (const json& action : actions)
        if (action["title"] == title) {
            EXPECT_EQ(action["isPreferred"], false);
            return apply_text_edits(text, action["edit"]["changes"]["file:///car.txt"]);
        }
    // Empty when no action has that title, which the cases read as not offered.
    return "";
}

TEST(LanguageServer, IgnoreActionsWriteTheComment)
{
    // In the too-long case, redline 7,400 ; plus 220 x is 236 characters, and the 33 of " ;
    // rigcheck: ignore trailing-text" would make 269, past 254, so nothing is offered.
    const struct {
        const char* name;
        std::string text;
        std::int64_t line;
        const char* title;
        std::string expected; // empty: not offered
    } cases[] = {
        {"a new comment", CAR + "redline 7,400\n", 5, "Ignore trailing-text on this line",
         CAR + "redline 7,400 ; rigcheck: ignore trailing-text\n"},
        {"after a comment with a wide character, before CR LF", CAR + "redline 7,400 ; \xf0\x9f\x9a\x97\r\n", 5,
         "Ignore trailing-text on this line",
         CAR + "redline 7,400 ; \xf0\x9f\x9a\x97 ; rigcheck: ignore trailing-text\r\n"},
        {"added to the codes of an ignore comment", CAR + "redline 7000\nredline 7,400 ; rigcheck: ignore duplicate-key\n",
         6, "Ignore trailing-text on this line",
         CAR + "redline 7000\nredline 7,400 ; rigcheck: ignore duplicate-key, trailing-text\n"},
        {"the whole text: an ignore-file comment at the top", "ftire 225/50 R16\nrtire 245/40 R17\n", 0,
         "Ignore implausible in this file", "; rigcheck: ignore-file implausible\nftire 225/50 R16\nrtire 245/40 R17\n"},
        {"never where the line would grow past 254 characters",
         CAR + "redline 7,400 ; " + std::string(220, 'x') + "\n", 5, "Ignore trailing-text on this line", ""},
        {"never for an error", CAR + "redlin 7400\n", 5, "Ignore unknown-key on this line", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string result = ignored(c.text, c.line, c.title);
        EXPECT_EQ(result, c.expected);
        if (!result.empty()) {
            EXPECT_TRUE(check_definition(result, {}).empty()) << "silenced, and the comment used";
        }
    }
}

TEST(LanguageServer, OutlineHasTheGroupsAndTheirKeys)
{
    session client;
    client.initialize();
    client.open("mass 1420\r\nftire 225/50 R16\r\nrtire 245/40 R17\r\nredline 7400 ; rpm\r\nwidth 1.8\r\nbogus 1\r\n");
    json symbols = client.request("textDocument/documentSymbol", {{"textDocument", session::document()}})["result"];
    std::vector<std::string> outline;
    for (const json& group : symbols) {
        outline.push_back(group["name"]);
        for (const json& key : group["children"])
            outline.push_back("  " + key["name"].get<std::string>() + " " + key["detail"].get<std::string>());
    }
    EXPECT_EQ(outline, (std::vector<std::string>{"Body and mass", "  mass 1420", "  width 1.8", "Engine", "  redline 7400",
                                                 "Tires", "  ftire 225/50 R16", "  rtire 245/40 R17"}));
    const json& body = symbols[0];
    // width 1.8 is nine characters long, so the group ends at (4, 9).
    EXPECT_EQ(body["range"], range(0, 0, 4, 9)) << "from its first key's line to its last";
    // The selection covers only the key width, characters 0 to 5.
    EXPECT_EQ(body["children"][1]["selectionRange"], range(4, 0, 4, 5));
    // redline 7400 and the space before ; make 13 characters.
    EXPECT_EQ(symbols[1]["children"][0]["range"], range(3, 0, 3, 13)) << "the line up to its comment";
}

TEST(LanguageServer, RequestsOnUnknownDocumentsGetEmptyResults)
{
    session client;
    client.initialize();
    json where = {{"textDocument", session::document("file:///never.txt")}, {"position", session::at(0, 0)}};
    // An unknown uri gets a null hover and an empty symbol list, not an error.
    EXPECT_TRUE(client.request("textDocument/hover", where)["result"].is_null());
    EXPECT_TRUE(client.request("textDocument/documentSymbol", where)["result"].empty());
}

} // namespace
