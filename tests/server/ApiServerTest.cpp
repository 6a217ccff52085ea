// The player service over real HTTP on loopback, once per store: the routes, every refusal, the
// seeded parameters, persistence across restarts and the request log.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "ServerFixture.h"

namespace servertest {
namespace {

using nlohmann::json;

// Helpers shared by the tests below, which run once for each store. CreatePlayer puts a record in,
// Stored reads back what the service holds, and ExpectRefused checks a refusal's status and
// reason. A test of a refused write normally pairs the last two, since a right status alone does
// not prove that nothing was stored.
class ApiServerTest : public ServerFixture {
 protected:
  // A player the service already has.
  json CreatePlayer() {
    // The record is returned as it was sent, without a revision. The service starts it at revision
    // 1, so callers compare with Revised(record, 1).
    json record = Record(NewGuid());
    auto res = Post("/api/player", record.dump());
    // EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(res && res->status == 201) << (res ? res->body : "no reply");
    return record;
  }

  // The record the service returns for the GUID, or the status when there is none.
  json Stored(const std::string& guid) {
    // The result is an object for a stored player and a plain number for another status, so a test
    // can compare it directly with a record or with 404.
    auto res = Get("/api/player/byguid/" + guid);
    if (!res) return "no reply";
    if (res->status != 200) return res->status;
    return json::parse(res->body);
  }

  void ExpectRefused(const httplib::Result& res, int status, const std::string& reasonPart) {
    // This leaves only the helper when there was no reply, which keeps the lines below from using
    // an empty result; the calling test goes on.
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, status);
    // Refusals checked here are plain text, unlike the 409 for an old revision, which carries the
    // current record as JSON.
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(res->body.find('\n'), std::string::npos) << "a reason is one line: " << res->body;
    EXPECT_NE(res->body.find(reasonPart), std::string::npos)
        << "reason \"" << res->body << "\" should name " << reasonPart;
  }
};

TEST_P(ApiServerTest, RecordGoesInWithPostComesBackWithGetAndChangesWithPut) {
  json record = Record(NewGuid());
  // The body is sent indented, so the service has to parse it and cannot depend on compact JSON.
  auto created = Post("/api/player", record.dump(2));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->status, 201);
  EXPECT_EQ(created->get_header_value("Content-Type"), "application/json");

  auto read = Get("/api/player/byguid/" + record["Guid"].get<std::string>());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status, 200);
  EXPECT_EQ(read->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(json::parse(read->body), Revised(record, 1));

  json changed = record;
  // Negative gold, an empty name, no weapons and no selected weapon are all valid: the service
  // checks types and forms, not the rules of the game.
  changed["Gold"] = -3;
  changed["Level"] = 46;
  changed["Name"] = "";
  changed["NextRewardTime"] = "2027-01-02T03:04:05";
  changed["OwnedWeapons"] = json::array();
  changed["SelectedWeapon"] = "";
  changed["Unknown"] = "ignored";
  auto updated = Put("/api/player/byguid", changed.dump());
  ASSERT_TRUE(updated);
  EXPECT_EQ(updated->status, 200);
  // An unknown member does not make the write fail, but it is not stored either, so it must be
  // gone before the comparison.
  changed.erase("Unknown");
  EXPECT_EQ(Stored(record["Guid"]), Revised(changed, 2));
}

// POST only creates. The stored record must still be at revision 1, which also rules out a write
// that left the contents alike.
TEST_P(ApiServerTest, PostOfAKnownGuidIsRefusedAndChangesNothing) {
  json record = CreatePlayer();
  json other = record;
  other["Gold"] = 0;
  other["Name"] = "Mallory";
  ExpectRefused(Post("/api/player", other.dump()), 409, "already exists");
  EXPECT_EQ(Stored(record["Guid"]), Revised(record, 1));
}

// PUT only changes, so a mistyped GUID cannot bring a new player into being.
TEST_P(ApiServerTest, PutOfAnUnknownGuidIsRefusedAndCreatesNothing) {
  json record = Record(NewGuid());
  ExpectRefused(Put("/api/player/byguid", record.dump()), 404, "no player");
  EXPECT_EQ(Stored(record["Guid"]), 404);
}

TEST_P(ApiServerTest, PostOfTheAllZeroGuidIsRefused) {
  json record = Record("00000000-0000-0000-0000-000000000000");
  ExpectRefused(Post("/api/player", record.dump()), 400, "all-zero");
  // The all-zero GUID is well formed, so reading it gives 404 for an absent player and not 400.
  EXPECT_EQ(Stored(record["Guid"]), 404);
}

// A well-formed GUID without a player is 404; a text that is not in the lower-case hyphenated form
// is 400. A GUID is not normalised, so upper case or missing hyphens do not find the existing
// player.
TEST_P(ApiServerTest, GetRefusesUnknownAndMalformedGuids) {
  ExpectRefused(Get("/api/player/byguid/" + NewGuid()), 404, "no player");
  std::string guid = CreatePlayer()["Guid"];
  std::string upper = guid;
  // toupper is undefined for negative values, hence the cast to unsigned char first.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string noHyphens = guid;
  std::erase(noHyphens, '-');
  for (const std::string& bad : {upper, noHyphens, guid.substr(1), guid + "0", "g" + guid.substr(1),
                                 guid.substr(0, 8) + "+" + guid.substr(9), std::string("x"), guid + "/extra"}) {
    SCOPED_TRACE(bad);
    ExpectRefused(Get("/api/player/byguid/" + bad), 400, "GUID");
  }
}

// Each body is made for a player who does not exist yet (for POST) and for one who does (for PUT):
// neither may be created or changed.
TEST_P(ApiServerTest, BodiesThatAreNotPlayerRecordsAreRefusedWithAReasonAndChangeNothing) {
  using Mutate = std::function<void(json&)>;
  // The body is a function of the GUID because the same case is sent twice: with a fresh GUID for
  // POST and with the existing player's for PUT.
  struct Case {
    const char* what;
    std::function<std::string(const std::string& guid)> body;
    const char* reason;
  };
  // Starts from a valid record and changes one thing, so the refusal can be put down to that
  // change. The mutation is captured by value because the returned function is called later, from
  // the table.
  auto changed = [](Mutate mutate) {
    return [mutate](const std::string& guid) {
      json r = Record(guid);
      mutate(r);
      return r.dump();
    };
  };
  // For bodies that hold no record at all; the GUID is ignored.
  auto raw = [](std::string text) { return [text](const std::string&) { return text; }; };
  std::vector<Case> cases = {
      {"bad JSON", raw("{\"Gold\": 1,"), "not valid JSON"},
      {"empty body", raw(""), "not valid JSON"},
      {"not an object", raw("[1, 2]"), "not a JSON object"},
      {"a string", raw("\"Guid\""), "not a JSON object"},
      {"invalid UTF-8",
       [](const std::string& g) {
         // The byte FF cannot occur in UTF-8. It is put into the finished text because dump()
         // throws on a string that is not valid UTF-8.
         std::string s = Record(g).dump();
         return s.replace(s.find("Zo"), 2, "Z\xff");
       },
       "not valid JSON"},
      {"Gold as text", changed([](json& r) { r["Gold"] = "12"; }), "\"Gold\""},
      {"Gold as a fraction", changed([](json& r) { r["Gold"] = 1.5; }), "\"Gold\""},
      {"Gold beyond 32 bits", changed([](json& r) { r["Gold"] = 2147483648LL; }), "\"Gold\""},
      {"Level below 32 bits", changed([](json& r) { r["Level"] = -2147483649LL; }), "\"Level\""},
      {"Level as a boolean", changed([](json& r) { r["Level"] = true; }), "\"Level\""},
      {"Name as a number", changed([](json& r) { r["Name"] = 5; }), "\"Name\""},
      {"NextRewardTime null", changed([](json& r) { r["NextRewardTime"] = nullptr; }), "\"NextRewardTime\""},
      {"OwnedWeapons as text", changed([](json& r) { r["OwnedWeapons"] = "A001;"; }), "\"OwnedWeapons\""},
      {"OwnedWeapons with a number", changed([](json& r) {
         r["OwnedWeapons"] = {"A001", 2};
       }),
       "\"OwnedWeapons\""},
      {"SelectedWeapon as an array", changed([](json& r) { r["SelectedWeapon"] = json::array(); }),
       "\"SelectedWeapon\""},
      {"Guid as a number", changed([](json& r) { r["Guid"] = 7; }), "\"Guid\""},
      {"Guid in upper case", changed([](json& r) {
         std::string g = r["Guid"];
         for (char& c : g) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         r["Guid"] = g;
       }),
       "\"Guid\""},
      {"Guid in braces", changed([](json& r) { r["Guid"] = "{" + r["Guid"].get<std::string>() + "}"; }), "\"Guid\""},
      // What the game could not read back, or a store would keep other than it was sent.
      {"Name holding U+0000", changed([](json& r) { r["Name"] = std::string("Al\0ice", 6); }), "U+0000"},
      {"SelectedWeapon holding U+0000", changed([](json& r) { r["SelectedWeapon"] = std::string("\0", 1); }), "U+0000"},
      {"OwnedWeapons element holding U+0000", changed([](json& r) {
         // The length is given explicitly so that the zero byte stays in the string; a bare
         // literal would end in front of it.
         r["OwnedWeapons"] = {"A001", std::string("B\0", 2)};
       }),
       "U+0000"},
      {"NextRewardTime not a date", changed([](json& r) { r["NextRewardTime"] = "tomorrow"; }), "\"NextRewardTime\""},
      {"NextRewardTime empty", changed([](json& r) { r["NextRewardTime"] = ""; }), "\"NextRewardTime\""},
      {"NextRewardTime on 30 February", changed([](json& r) { r["NextRewardTime"] = "2026-02-30T10:00:00"; }),
       "\"NextRewardTime\""},
      {"NextRewardTime in year 10000", changed([](json& r) { r["NextRewardTime"] = "10000-01-01T00:00:00"; }),
       "\"NextRewardTime\""},
      {"NextRewardTime with text after it", changed([](json& r) { r["NextRewardTime"] = "2026-12-23T14:07:45 or so"; }),
       "\"NextRewardTime\""},
      {"Gold beyond the double range",
       [](const std::string& g) {
         // The number is written into the text because a json value cannot hold 1E400. The members
         // are dumped in alphabetical order, so Gold comes before Guid and the first "1442" is the
         // gold, even if the GUID has the same digits.
         std::string s = Record(g).dump();
         return s.replace(s.find("1442"), 4, "1E400");
       },
       "beyond the range"},
      {"an unknown member beyond the double range",
       [](const std::string& g) {
         // Unknown members are otherwise ignored, but the body must still parse as a whole, so a
         // number beyond the double range is refused there too.
         json r = Record(g);
         r["Extra"] = 1;
         std::string s = r.dump();
         return s.replace(s.find("\"Extra\":1"), 9, "\"Extra\":-1e999");
       },
       "beyond the range"},
      {"a NUL byte after the record", [](const std::string& g) { return Record(g).dump() + std::string("\0{}", 3); },
       "NUL"},
      {"a second value after the record", [](const std::string& g) { return Record(g).dump() + " {}"; },
       "not valid JSON"},
  };
  // Adds one case for each required member; leaving it out must give a reason that names it.
  // Revision is not in the list because it may be missing.
  for (const char* member : {"Gold", "Guid", "Level", "Name", "NextRewardTime", "OwnedWeapons", "SelectedWeapon"})
    cases.push_back({member, changed([member](json& r) { r.erase(member); }), member});

  // One player serves the PUTs of all the cases, so a single wrongly accepted body shows in the
  // final comparison.
  json existing = CreatePlayer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new GUID for each case, so that an earlier case cannot turn the expected 400 into a 409 or
    // hide a created record.
    std::string fresh = NewGuid();
    ExpectRefused(Post("/api/player", c.body(fresh)), 400, c.reason);
    EXPECT_EQ(Stored(fresh), 404);
    ExpectRefused(Put("/api/player/byguid", c.body(existing["Guid"])), 400, c.reason);
  }
  // Still revision 1 after all the refused PUTs: an accepted one would have counted it up even if
  // the contents had stayed the same.
  EXPECT_EQ(Stored(existing["Guid"]), Revised(existing, 1));
}

// Each write counts the record's revision up; a write based on an older revision is refused with
// 409 and the current record, and changes nothing; a write without one (an older client) is
// taken whatever the revision.
TEST_P(ApiServerTest, AWriteOnAnOlderRevisionIsRefusedWithTheCurrentRecord) {
  json record = CreatePlayer();
  // Two clients that both read revision 1 and then change different members.
  json mine = record, theirs = record;
  mine["Level"] = 50;
  theirs["Gold"] = 7;
  auto first = Put("/api/player/byguid", Revised(mine, 1).dump());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  // The reply carries the record with its new revision, so a client can write again without
  // reading first.
  EXPECT_EQ(json::parse(first->body), Revised(mine, 2));

  auto late = Put("/api/player/byguid", Revised(theirs, 1).dump());
  ASSERT_TRUE(late);
  EXPECT_EQ(late->status, 409);
  EXPECT_EQ(late->get_header_value("Content-Type"), "application/json");
  // The 409 hands over what won, level 50 at revision 2, so the losing client can merge and retry.
  EXPECT_EQ(json::parse(late->body), Revised(mine, 2));
  EXPECT_EQ(Stored(record["Guid"]), Revised(mine, 2));

  // The retry on revision 2 makes 3, and the write without a revision makes 4.
  ASSERT_EQ(Put("/api/player/byguid", Revised(theirs, 2).dump())->status, 200);
  ASSERT_EQ(Put("/api/player/byguid", record.dump())->status, 200);
  EXPECT_EQ(Stored(record["Guid"]), Revised(record, 4));
  // For an unknown player the missing record counts first: 404, not a conflict.
  ExpectRefused(Put("/api/player/byguid", Revised(Record(NewGuid()), 4).dump()), 404, "no player");
  // A revision that is present must be a whole number from 0 up. Null is refused and does not mean
  // the same as leaving the member out.
  for (const json& bad : {json(-1), json(1.5), json("4"), json(nullptr)}) {
    SCOPED_TRACE(bad.dump());
    json body = record;
    body["Revision"] = bad;
    ExpectRefused(Put("/api/player/byguid", body.dump()), 400, "\"Revision\"");
  }
  EXPECT_EQ(Stored(record["Guid"]), Revised(record, 4));
}

// A table made before records had revisions gets the column at the next start: its rows answer
// at revision 0 and take writes with or without a revision.
TEST_P(ApiServerTest, RowsFromBeforeRevisionsKeepWorking) {
  json record = Record(NewGuid());
  // Recreates the table without the revision column. The values must match those that Record()
  // builds, because the row is compared with it below.
  ExecuteSql(
      "DROP TABLE player; CREATE TABLE player (guid TEXT PRIMARY KEY NOT NULL, gold INTEGER NOT NULL, "
      "level INTEGER NOT NULL, name TEXT NOT NULL, next_reward_time TEXT NOT NULL, owned_weapons TEXT NOT NULL, "
      "selected_weapon TEXT NOT NULL); INSERT INTO player VALUES ('" +
      record["Guid"].get<std::string>() +
      "', 1442, 45, 'Zoë; \"the\" first', '2026-12-23T14:07:45', '[\"A001\",\"B007\",\"A003\"]', 'B007')");
  // The server has to start again here, as the column is added at startup.
  Restart();
  EXPECT_EQ(Stored(record["Guid"]), Revised(record, 0));
  record["Level"] = 46;
  // Revision 0 is a real revision and matches the old row. It must not be taken for a missing one,
  // although both would be accepted here. This write makes 1 and the next makes 2.
  ASSERT_EQ(Put("/api/player/byguid", Revised(record, 0).dump())->status, 200);
  record["Level"] = 47;
  ASSERT_EQ(Put("/api/player/byguid", record.dump())->status, 200);
  EXPECT_EQ(Stored(record["Guid"]), Revised(record, 2));
}

// Every form of NextRewardTime the game reads is taken and kept as sent, and so are the ends of
// the 32-bit range.
TEST_P(ApiServerTest, WhatTheGameReadsIsTakenAndKeptAsSent) {
  json record = CreatePlayer();
  // Each inner pair of braces is a name and a value, which makes every entry a JSON object. The
  // last one checks that trailing blanks of a name are not trimmed.
  const json changes[] = {
      {{"NextRewardTime", "0001 - 01 - 01T00: 00:00"}},  // the game's own record of a new player
      {{"NextRewardTime", "9999-12-31T23:59:59.9999999"}},
      {{"NextRewardTime", "2026-12-23 14:07"}},
      {{"NextRewardTime", "2026-12-23T14:07:45Z"}},
      {{"Gold", 2147483647}, {"Level", -2147483648LL}},
      {{"Name", "\u00e9\u3000 \t"}},
  };
  // CreatePlayer leaves the record at 1, and each accepted PUT adds one.
  int64_t revision = 1;
  for (const json& change : changes) {
    SCOPED_TRACE(change.dump());
    // update() overwrites the named members and keeps the rest, so changes from earlier rounds
    // stay in the record.
    record.update(change);
    auto res = Put("/api/player/byguid", record.dump());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
    // The comparison is on the text itself: a date that was parsed and written out again, such as
    // the one with blanks, would differ.
    EXPECT_EQ(Stored(record["Guid"]), Revised(record, ++revision));
  }
}

// A record padded with its name to an exact body size.
std::string BodyOfSize(json record, size_t size) {
  // The body is first measured with an empty name and then filled with as many letters as are
  // missing; each takes one byte, as "n" needs no escaping. With 200 bytes bare, a size of 65536
  // adds 65336 letters. The size must not be below the bare length, because the unsigned
  // subtraction would wrap.
  record["Name"] = "";
  size_t bare = record.dump().size();
  record["Name"] = std::string(size - bare, 'n');
  return record.dump();
}

TEST_P(ApiServerTest, BodiesUpTo64KiBAreReadAndLargerOnesRefused) {
  json record = Record(NewGuid());
  // Checks the helper first, since the cases at the limit mean nothing if it is off by one byte.
  ASSERT_EQ(BodyOfSize(record, 65536).size(), 65536u);
  auto atLimit = Post("/api/player", BodyOfSize(record, 65536));
  ASSERT_TRUE(atLimit);
  EXPECT_EQ(atLimit->status, 201);
  // A copy of the state before the oversized PUTs, to compare with afterwards.
  json stored = Stored(record["Guid"]);

  json bigger = record;
  // Different gold makes a wrongly accepted or partly applied PUT visible.
  bigger["Gold"] = 1;
  ExpectRefused(Put("/api/player/byguid", BodyOfSize(bigger, 65537)), 400, "65536 bytes");
  ExpectRefused(Put("/api/player/byguid", BodyOfSize(bigger, 1 << 20)), 400, "65536 bytes");
  std::string fresh = NewGuid();
  ExpectRefused(Post("/api/player", BodyOfSize(Record(fresh), 65537)), 400, "65536 bytes");
  // A chunked body announces no length up front, so the limit has to hold on the bytes as they
  // arrive and not on a Content-Length header.
  ExpectRefused(PostChunked("/api/player", BodyOfSize(Record(fresh), 100000)), 400, "65536 bytes");
  // Uses the GUID of the two refused POSTs. The 201 also shows that neither of them created the
  // player, as that would give 409.
  auto chunkedAtLimit = PostChunked("/api/player", BodyOfSize(Record(fresh), 65536));
  ASSERT_TRUE(chunkedAtLimit);
  EXPECT_EQ(chunkedAtLimit->status, 201);
  fresh = NewGuid();
  EXPECT_EQ(Stored(record["Guid"]), stored);
  EXPECT_EQ(Stored(fresh), 404);
}

// The body is the record's JSON whatever the content type says (curl sends form encoding unless
// told otherwise); only a multipart body, which cannot be one, is refused for its type.
TEST_P(ApiServerTest, BodyIsReadAsTheRecordWhateverItsContentType) {
  // The empty type is a case of its own. The body of 20000 bytes checks that the usual limit of 64
  // KiB also holds for form encoding and is not replaced by a lower one.
  for (const char* type : {"application/x-www-form-urlencoded", "text/plain", ""}) {
    SCOPED_TRACE(type);
    json record = Record(NewGuid());
    auto res = Post("/api/player", BodyOfSize(record, 20000), type);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 201) << res->body;
  }
  json record = Record(NewGuid());
  // The part does hold a valid record, so the refusal comes from the multipart form and not from
  // the contents.
  ExpectRefused(
      Post("/api/player", "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n" + record.dump() + "\r\n--b--\r\n",
           "multipart/form-data; boundary=b"),
      400, "multipart");
  EXPECT_EQ(Stored(record["Guid"]), 404);
}

// Values and prices are strings, also where they look like numbers. Comparing json arrays depends
// on the order of the elements, so the rows must come in this order, while the order of members
// within a row does not matter.
const json kSeedParameters = json::parse(R"({"Items":[
  {"GroupCode":"Menu.Shop.Sell","Code":"Small","Value":"51","Detail1":"0.99","Detail2":"","Detail3":""},
  {"GroupCode":"Menu.Shop.Sell","Code":"Medium","Value":"101","Detail1":"1.49","Detail2":"","Detail3":""},
  {"GroupCode":"Menu.Shop.Sell","Code":"Large","Value":"251","Detail1":"3.49","Detail2":"","Detail3":""},
  {"GroupCode":"Menu.Shop.Sell","Code":"XLarge","Value":"1001","Detail1":"9.99","Detail2":"","Detail3":""},
  {"GroupCode":"Menu.Reward","Code":"Amount","Value":"51","Detail1":"","Detail2":"","Detail3":""},
  {"GroupCode":"Menu.Reward","Code":"Frequency","Value":"4","Detail1":"","Detail2":"","Detail3":""}]})");

TEST_P(ApiServerTest, ParametersAreTheSeedRowsInOrderAndAreSeededOnce) {
  // The first round reads what the first start seeded; the next two follow a restart on the same
  // database, where seeding again would show as extra rows.
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(fmt::format("start {}", start + 1));
    auto res = Get("/api/parameter");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(json::parse(res->body), kSeedParameters);
    Restart();
  }
}

// One player is left as created and one is changed, so both an insert and an update must have
// reached the database before the restart.
TEST_P(ApiServerTest, RecordsOutliveARestartOnTheSameDatabase) {
  json kept = CreatePlayer();
  json changed = CreatePlayer();
  changed["Level"] = 99;
  changed["OwnedWeapons"].push_back("C010");
  ASSERT_EQ(Put("/api/player/byguid", changed.dump())->status, 200);
  Restart();
  EXPECT_EQ(Stored(kept["Guid"]), Revised(kept, 1));
  EXPECT_EQ(Stored(changed["Guid"]), Revised(changed, 2));
  // The old GUID is still taken after the restart, so the check for duplicates rests on stored
  // data.
  EXPECT_EQ(Post("/api/player", kept.dump())->status, 409);
}

TEST_P(ApiServerTest, LogHasOneLinePerRequestWithoutTheRecordsContents) {
  json record = Record(NewGuid());
  record["Name"] = "Secret Name";
  std::string guid = record["Guid"];
  Post("/api/player", record.dump());
  Put("/api/player/byguid", record.dump());
  Get("/api/player/byguid/" + guid);
  // Decoded, this path contains a line break and a blank. Written to the log as it is, it would
  // split one request over two lines.
  Get("/api/player/byguid/not%0Aa%20guid");
  Get("/api/player/" + guid);  // mis-routed: the GUID is cut all the same
  Get("/api/player/byguid/" + guid + "/more");
  Put("/api/player/byguid/" + guid, record.dump());
  Post("/api/player", "{broken");
  // The last ordinary request; its line shows that the refused body before it did not stop the
  // service.
  Get("/api/parameter");
  // Cut short past the limit, the rest of this body reaches the HTTP layer as if it were requests.
  PostChunked("/api/player", std::string(3 << 20, 'S') + "ecret Name");
  Stop();  // the log line follows the reply, so read the log once the request threads are done

  // Lines come in the order the request threads finish, not always the order of the requests.
  std::vector<std::string> lines = log->Lines();
  // The blank after each status keeps the match on the whole number. Only the first 8 digits of a
  // GUID may appear; a path that is no GUID is replaced by a fixed text.
  const std::string expected[] = {"POST /api/player 201 ",
                                  "PUT /api/player/byguid 200 ",
                                  "GET /api/player/byguid/" + guid.substr(0, 8) + "-... 200 ",
                                  "GET /api/player/byguid/(not a GUID) 400 ",
                                  "POST /api/player 400 ",
                                  "GET /api/parameter 200 "};
  for (const std::string& e : expected) {
    SCOPED_TRACE(e);
    auto count = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      // The line must also end in the duration, so a line that was cut short is not counted.
      return line.find(e) != std::string::npos && line.ends_with(" ms");
    });
    // Two refused bodies (the broken one and the cut one), two paths after the GUID route that
    // are no GUID.
    bool twice = e == "POST /api/player 400 " || e == "GET /api/player/byguid/(not a GUID) 400 ";
    EXPECT_EQ(count, twice ? 2 : 1);
  }
  // These checks cover every line, including the mis-routed requests and whatever the tail of the
  // cut body produced, which the list above does not name.
  for (const std::string& line : lines) {
    SCOPED_TRACE(line.substr(0, 200));
    EXPECT_EQ(line.find("Secret"), std::string::npos);
    EXPECT_EQ(line.find("SSSS"), std::string::npos);
    // From position 9 on is everything after the first group, the part that the log must leave
    // out.
    EXPECT_EQ(line.find(guid.substr(9)), std::string::npos) << "the GUID is the player's credential";
    EXPECT_EQ(line.find_first_of("\n\r{"), std::string::npos);
    // Text sent by a client can be megabytes long, so a line needs a bound of its own.
    EXPECT_LT(line.size(), 300u);
  }
}

// A database that fails under the server: the client gets a 500 that tells nothing of the
// database, the log line says what failed, and the server goes on serving.
TEST_P(ApiServerTest, DatabaseFailureIsA500WhoseCauseOnlyTheLogShows) {
  json record = CreatePlayer();
  // Puts a text that is no JSON list into the column, so reading the row fails inside the service
  // while the database itself still answers.
  ExecuteSql("UPDATE player SET owned_weapons = 'not a list'");
  auto res = Get("/api/player/byguid/" + record["Guid"].get<std::string>());
  ExpectRefused(res, 500, "the service failed");
  // The headers are searched as well, because an error text can reach the client there even when
  // the body is neutral.
  for (const auto& [name, value] : res->headers) {
    SCOPED_TRACE(name);
    EXPECT_EQ(value.find("owned_weapons"), std::string::npos) << value;
  }
  // Another route must still answer after the failure.
  auto parameters = Get("/api/parameter");
  ASSERT_TRUE(parameters);
  EXPECT_EQ(parameters->status, 200);
  // The log line is written after the reply, so the server is stopped before the log is read.
  Stop();
  std::vector<std::string> lines = log->Lines();
  auto failed = std::find_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.find(" 500 ") != std::string::npos; });
  // ASSERT, because the next line dereferences the iterator.
  ASSERT_NE(failed, lines.end());
  EXPECT_NE(failed->find("owned_weapons"), std::string::npos) << "the log names the failure: " << *failed;
}

// Request threads share the store: writes and reads of different players at once all land.
TEST_P(ApiServerTest, ConcurrentRequestsAllLand) {
  constexpr int kThreads = 6, kRounds = 40;
  std::vector<json> players;
  // Each thread gets a player of its own, so no two threads compete for a revision and the
  // expected numbers are exact.
  for (int i = 0; i < kThreads; ++i) players.push_back(CreatePlayer());
  // One counter for each thread, allocated before the threads start. Each thread writes its own
  // element, so no lock is needed, and the counters are read after the join.
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // A copy for this thread; t is captured by value because the loop goes on changing it.
      json r = players[t];
      for (int round = 1; round <= kRounds; ++round) {
        r["Gold"] = round;
        auto put = Put("/api/player/byguid", r.dump());
        auto got = Get("/api/player/byguid/" + r["Guid"].get<std::string>());
        auto parameters = Get("/api/parameter");
        // The order matters: the replies and their status are tested before the body is parsed.
        // After creation at 1, round n must read back as revision 1 + n, so a lost or doubled
        // write shows at once.
        if (!put || put->status != 200 || !got || got->status != 200 ||
            json::parse(got->body) != Revised(r, 1 + round) || !parameters || parameters->status != 200)
          ++failures[t];
      }
    });
  for (auto& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], 0) << "thread " << t;
    // Read again once the threads are done: the gold of the last round, 40, must be what remains.
    EXPECT_EQ(Stored(players[t]["Guid"])["Gold"], kRounds);
  }
}

// Runs every TEST_P above once for each of the two stores, with StoreName supplying the suffix of
// the test name. A new kind of store has to be added here to be held to the same behaviour.
INSTANTIATE_TEST_SUITE_P(Stores, ApiServerTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreName);

}  // namespace
}  // namespace servertest
