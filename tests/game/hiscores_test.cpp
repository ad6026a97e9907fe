/*
 * Checks the high-score charts from start-up to the file on disk. Make drops the current charts
 * and builds new ones from the saved hiscores.xml in the rig's directory or, when that is absent
 * or unreadable, from the seed under settings/. The tests then change the charts through
 * data::hiscores, either by the recording methods or directly in the containers, and watch
 * _is_changed, which decides whether Save or the charts' destruction writes the file. The file
 * outlives a call of Make, so a test that prepares one by hand must first have the older charts
 * saved or destroyed, or their pending changes would overwrite it.
 */
#include "fake_caches.h"
#include "quarn/registry/rm.h"
#include "save_rig.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"

#include <algorithm>
#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn::test {
namespace {

// The charts over the save rig (30 adventure levels, tourney levels 1 and 2 with
// gold below 60 s, silver below 90 s, bronze below 120 s, three results each),
// with Ann the current player and the rivals' names in the locale.
class Hiscores : public ::testing::Test {
protected:
    // The locale strings and the current player must be in place before a test calls Make: seeded
    // names are looked up while the charts are built, and new records are entered under the
    // current player.
    Hiscores()
    {
        locale.AddString("rival_1", "Isolde");
        locale.AddString("rival_2", "Bertram");
        locale.AddString("rival_3", "Ottilie");
        rig.MakeProfiles();
        rig.Bind();
        rig.profiles().AddUser("Ann", false);
        rig.profiles().SetCurUser("Ann");
        Seed(k_seed);
    }

    // The entries are listed out of order on purpose: the slower tourney time and the weakest
    // blitz result come first, so a chart that was not sorted shows up. Adventure level 2 has a
    // time but neither name nor uuid, and tourney level 2 has no chart at all.
    static constexpr const char* k_seed = R"(<Hiscores>
        <Adventure><Level id="1" name="rival_1" time="70" uuid="6513270e-269e-4d37-b2a7-4de452e6b438"/>
          <Level id="2" time="80"/></Adventure>
        <Tourney><Level id="1">
          <User name="rival_2" time="95" uuid="d23f0824-128b-4f33-8c5c-7fd0a6a3a450"/>
          <User name="rival_1" time="55" uuid="6513270e-269e-4d37-b2a7-4de452e6b438"/></Level></Tourney>
        <Blitz><Difficulty id="2">
          <User name="rival_3" score="100" n_wins="2" uuid="9531985d-5d9d-49f8-9818-e811892f902b"/>
          <User name="rival_2" score="900" n_wins="5" uuid="d23f0824-128b-4f33-8c5c-7fd0a6a3a450"/>
          <User name="rival_1" score="500" n_wins="5" uuid="6513270e-269e-4d37-b2a7-4de452e6b438"/>
        </Difficulty></Blitz></Hiscores>)";

    void Seed(const std::string& xml) { rig.rig.files.AddFile("settings/hiscores.xml", xml); }
    // The charts made afresh, as at start-up.
    CHiscores& Make(SaveDataHook encrypt = nullptr, SaveDataHook decrypt = nullptr)
    {
        // Charts with unsaved changes are written to hiscores.xml as they go, so this step can
        // touch the disk before the new charts read it. References obtained from an earlier Make
        // must not be used after it.
        data::DestroyHighscores();
        data::CreateHighscores(encrypt, decrypt);
        return *data::hiscores;
    }
    // Reads as an empty string when the file does not exist, which is how the tests check that
    // nothing was written yet.
    std::string Saved() const { return rig.dir.read("hiscores.xml"); }
    // A chart entry of someone else.
    static UserTime Other(const std::string& name, float time)
    {
        UserTime entry;
        entry.user_id.name = name;
        // Each entry made here carries the same uuid, so two of them are told apart by name alone
        // and two with one name count as the same player.
        entry.user_id.uuid.data[0] = 0x42;
        entry.time = time;
        return entry;
    }
    static std::vector<std::string> Names(const std::vector<UserTime>& chart)
    {
        std::vector<std::string> names;
        for (const UserTime& entry : chart)
            names.push_back(entry.user_id.name);
        return names;
    }
    // Each result becomes name:wins/score, for example "Bertram:5/900", so one comparison covers
    // the order and the values.
    static std::vector<std::string> Names(const std::vector<UserBlitzResult>& chart)
    {
        std::vector<std::string> names;
        for (const UserBlitzResult& entry : chart)
            names.push_back(
                entry.user_id.name + ":" + std::to_string(entry.n_wins) + "/" + std::to_string(entry.score));
        return names;
    }

    SaveRig rig;
    FakeLocaleCache locale;
    // Declared after the cache it points to: members are destroyed in reverse order, so the slot
    // goes while the cache still exists.
    ScopedSlot<engine::rm::layer, ILocaleCache> _locale_slot { engine::rm::locale_cache, &locale };
};

// Each case plays two runs: the first has only the seed, the second has the file saved by the
// first. With a single hook the charts are still saved and read back, but as plain text, and the
// refusal is logged.
TEST_F(Hiscores, TheFirstRunSeedsTheChartsAndWritesThemAtTheNextSave)
{
    const struct {
        const char* name;
        SaveDataHook encrypt;
        SaveDataHook decrypt;
        bool scrambled;
    } cases[] = {
        { "plain", nullptr, nullptr, false },
        { "scrambled", &CryptXor, &CryptXor, true },
        { "one hook alone is refused", &CryptXor, nullptr, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the case a first run again. The charts of the case before have nothing unsaved, so
        // their destruction inside Make does not bring the file back.
        std::remove(rig.dir.file("hiscores.xml").c_str());
        Seed(k_seed);
        CHiscores& charts = Make(c.encrypt, c.decrypt);
        // There is one record for each adventure level, although the seed names only two; a level
        // without a record reads a time of -1.
        ASSERT_EQ(charts._adventure.size(), 30u);
        EXPECT_EQ(charts.GetAdventureRecord(1).user_id.name, "Isolde")
            << "rivals' names come from the locale";
        EXPECT_EQ(boost::uuids::to_string(charts.GetAdventureRecord(1).user_id.uuid),
            "6513270e-269e-4d37-b2a7-4de452e6b438");
        EXPECT_EQ(charts.GetAdventureRecord(2).user_id.name, "");
        EXPECT_TRUE(charts.GetAdventureRecord(2).user_id.uuid.is_nil()) << "no uuid reads nil";
        EXPECT_FLOAT_EQ(charts.GetAdventureRecord(3).time, -1.0f);
        EXPECT_EQ(Names(charts.GetTourneyRecords(1)), (std::vector<std::string> { "Isolde", "Bertram" }))
            << "sorted fastest first";
        // More wins rank first and the score decides between equal wins: both 5-win results
        // precede the 2-win one, and 900 precedes 500.
        EXPECT_EQ(Names(charts.GetBlitzRecords(2)),
            (std::vector<std::string> { "Bertram:5/900", "Isolde:5/500", "Ottilie:2/100" }));
        // Charts built from the seed count as changed, otherwise the first save would have nothing
        // to write.
        EXPECT_TRUE(charts._is_changed);
        EXPECT_TRUE(Saved().empty()) << "nothing is written before a save";

        charts.Save();
        const std::string saved = Saved();
        ASSERT_FALSE(saved.empty());
        // The root tag can be found in the file only when it was written as plain text.
        EXPECT_EQ(saved.find("<Hiscores") == std::string::npos, c.scrambled);
        EXPECT_FALSE(charts._is_changed);

        // The next run reads the saved charts, not the seed.
        Seed("<Hiscores/>");
        CHiscores& again = Make(c.encrypt, c.decrypt);
        EXPECT_FALSE(again._is_changed);
        // The file holds the name already looked up, not the key rival_1, so the second run needs
        // no locale for it.
        EXPECT_EQ(again.GetAdventureRecord(1).user_id.name, "Isolde");
        EXPECT_FLOAT_EQ(again.GetAdventureRecord(1).time, 70.0f);
        EXPECT_EQ(Names(again.GetTourneyRecords(1)), (std::vector<std::string> { "Isolde", "Bertram" }));
        EXPECT_EQ(again.GetBlitzRecords(2).size(), 3u);
        EXPECT_TRUE(again.GetBlitzRecords(1).empty());
    }
    // The log is not cleared between the cases, so one check after the loop covers the third.
    EXPECT_TRUE(rig.log.Contains("only one of the save-data scramble hooks is set"));
}

// A missing section differs from an empty one: only when the section is absent are rivals
// generated. Each tourney level then gets three results, the fastest within the gold limit; the
// exact times are not checked.
TEST_F(Hiscores, WithoutATourneySectionTheRivalsAreMadeUp)
{
    Seed(R"(<Hiscores><Adventure/></Hiscores>)");
    CHiscores& charts = Make();
    for (std::uint32_t level : { 1u, 2u }) {
        SCOPED_TRACE(level);
        const std::vector<UserTime>& chart = charts.GetTourneyRecords(level);
        ASSERT_EQ(chart.size(), 3u);
        EXPECT_LT(chart[0].time, 60.0f);
    }
    EXPECT_TRUE(charts.GetTourneyRecords(3).empty());
}

TEST_F(Hiscores, ASavedFileIsReadAsItStands)
{
    // A file the program did not write: extra adventure levels, attributes in
    // any order or missing, a malformed uuid, charts left unsorted.
    rig.dir.write(
        "hiscores.xml", R"(<Hiscores><Adventure>)" + [] {
            // Level i gets the time i, so the record read for a level shows which element it came
            // from. Ten of the forty lie past the last level.
            std::string levels;
            for (int i = 1; i <= 40; ++i)
                levels += "<Level id=\"" + std::to_string(i) + "\" time=\"" + std::to_string(i)
                    + "\" name=\"p\"/>";
            return levels;
        }() + R"(</Adventure>
        <Tourney><Level id="2"><User uuid="not a uuid" time="90" name="rival_1"/><User time="30"/></Level></Tourney>
        <Blitz><Difficulty id="3"><User n_wins="1"/><User n_wins="4" name="x" score="-5"/></Difficulty></Blitz>
        </Hiscores>)");
    CHiscores& charts = Make();
    // Surplus adventure levels, missing attributes and a malformed uuid do not count as damage, so
    // the file need not be written again.
    EXPECT_FALSE(charts._is_changed);
    EXPECT_EQ(charts._adventure.size(), 30u) << "only the first levels are read";
    EXPECT_FLOAT_EQ(charts.GetAdventureRecord(30).time, 30.0f);
    EXPECT_FLOAT_EQ(charts.GetAdventureRecord(31).time, -1.0f);
    const std::vector<UserTime>& tourney = charts.GetTourneyRecords(2);
    ASSERT_EQ(tourney.size(), 2u);
    // Listed as 90 then 30, the two entries swap places when sorted. The name stays rival_1
    // because only names from the seed go through the locale.
    EXPECT_EQ(tourney[1].user_id.name, "rival_1") << "a saved file keeps its names, sorted";
    EXPECT_TRUE(tourney[1].user_id.uuid.is_nil());
    EXPECT_EQ(tourney[0].user_id.name, "");
    // The section is present, so level 1 is filled neither from the seed nor with generated
    // rivals.
    EXPECT_TRUE(charts.GetTourneyRecords(1).empty()) << "the file's charts only";
    const std::vector<UserBlitzResult>& blitz = charts.GetBlitzRecords(3);
    ASSERT_EQ(blitz.size(), 2u);
    // Four wins beat one whatever the score. A negative score is accepted, unlike a negative count
    // of wins.
    EXPECT_EQ(blitz[0].score, -5);
    EXPECT_EQ(blitz[1].n_wins, 1u);
}

// In every case the charts fall back to the seed and are marked as changed, so the next save
// replaces the bad file. A copy is kept only if the file had any content.
TEST_F(Hiscores, AFileThatCannotBeReadIsKeptAsideAndTheSeedUsed)
{
    const struct {
        const char* name;
        std::string bytes;
        bool kept;
    } cases[] = {
        { "broken XML", "<Hiscores><Adventure>", true },
        { "another root", "<Scores/>", true },
        { "empty", "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy left by the case before would hide a missing one here, or fail the empty case,
        // which expects none.
        std::remove(rig.dir.file("hiscores.xml.damaged").c_str());
        // The charts of the case before were saved at the end of the loop, so Make does not write
        // them over these bytes.
        rig.dir.write("hiscores.xml", c.bytes);
        CHiscores& charts = Make();
        EXPECT_EQ(charts.GetAdventureRecord(1).user_id.name, "Isolde");
        EXPECT_TRUE(charts._is_changed);
        EXPECT_EQ(rig.dir.read("hiscores.xml.damaged"), c.kept ? c.bytes : "");
        charts.Save();
        EXPECT_NE(Saved().find("Isolde"), std::string::npos);
    }
    EXPECT_TRUE(rig.log.Contains("cannot be read; it is kept as"));
}

// Every value read back is checked: what is out of range is dropped with a
// logged line, the file as it was kept aside, and the charts come sorted and
// cut as the game keeps them.
TEST_F(Hiscores, ValuesOutOfRangeAreDroppedAndChartsSortedAndCut)
{
    // Wins cycle from 0 to 6 while the score rises, so the input is far from sorted: entry 6 has 6
    // wins, and entry 7 has 0 wins and score 7.
    const auto blitz_of = [](int count) {
        std::string users;
        for (int i = 0; i < count; ++i)
            users += "<User name=\"p\" n_wins=\"" + std::to_string(i % 7) + "\" score=\"" + std::to_string(i)
                + "\"/>";
        return "<Blitz><Difficulty id=\"2\">" + users + "</Difficulty></Blitz>";
    };
    // Each faulty case breaks one thing only. The last has nothing but valid entries; cutting the
    // chart to its size is reported in the same way as dropping a bad value.
    const struct {
        const char* name;
        std::string body; // inside <Hiscores>
        float level_1; // the first adventure level's record
        std::size_t tourney_2; // entries of tourney level 2
        std::size_t blitz_2; // entries of blitz difficulty 2
        bool logged;
    } cases[] = {
        { "all in range",
            "<Adventure><Level name=\"a\" time=\"12.5\"/></Adventure>"
            "<Tourney><Level id=\"2\"><User name=\"b\" time=\"3\"/></Level></Tourney>"
            "<Blitz><Difficulty id=\"2\"><User name=\"c\" n_wins=\"1\" score=\"5\"/></Difficulty></Blitz>",
            12.5f, 1, 1, false },
        { "a time that is no number", "<Adventure><Level name=\"a\" time=\"abc\"/></Adventure>", -1.0f, 0, 0,
            true },
        { "a time that never ends", "<Adventure><Level name=\"a\" time=\"nan\"/></Adventure>", -1.0f, 0, 0,
            true },
        { "a negative time", "<Tourney><Level id=\"2\"><User name=\"b\" time=\"-3\"/></Level></Tourney>",
            -1.0f, 0, 0, true },
        { "a negative count of wins",
            "<Blitz><Difficulty id=\"2\"><User name=\"c\" n_wins=\"-5\"/></Difficulty></Blitz>", -1.0f, 0, 0,
            true },
        { "a tourney level that does not exist",
            "<Tourney><Level id=\"99\"><User name=\"b\" time=\"3\"/></Level></Tourney>", -1.0f, 0, 0, true },
        { "a blitz difficulty that does not exist",
            "<Blitz><Difficulty id=\"7\"><User name=\"c\" n_wins=\"1\"/></Difficulty></Blitz>", -1.0f, 0, 0,
            true },
        { "a chart of 3,000 results", blitz_of(3000), -1.0f, 0, CHiscores::k_blitz_chart_size, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages of an earlier case would otherwise satisfy or spoil the checks below.
        rig.log.Clear();
        // Without a tourney section the generated rivals would fill it.
        const std::string tourney = c.body.find("<Tourney") == std::string::npos ? "<Tourney/>" : "";
        // The charts of the case before are written when they go, before the file is.
        data::DestroyHighscores();
        std::remove(rig.dir.file("hiscores.xml.damaged").c_str());
        const std::string file = "<Hiscores>" + c.body + tourney + "</Hiscores>";
        rig.dir.write("hiscores.xml", file);
        CHiscores& charts = Make();
        EXPECT_FLOAT_EQ(charts.GetAdventureRecord(1).time, c.level_1);
        EXPECT_EQ(charts.GetTourneyRecords(2).size(), c.tourney_2);
        // Reading a level or difficulty the game does not have gives an empty chart, even when the
        // file had entries for it.
        EXPECT_TRUE(charts.GetTourneyRecords(99).empty());
        EXPECT_TRUE(charts.GetBlitzRecords(7).empty());
        const std::vector<UserBlitzResult>& blitz = charts.GetBlitzRecords(2);
        EXPECT_EQ(blitz.size(), c.blitz_2);
        EXPECT_TRUE(std::is_sorted(blitz.begin(), blitz.end(), CHiscores::IsBlitzResultMore));
        // One flag drives all the checks from here on, because a dropped value must have every
        // effect together: the log lines, the changed mark and the untouched copy of the file.
        EXPECT_EQ(rig.log.Contains("out of range were dropped", 2), c.logged);
        EXPECT_EQ(charts._is_changed, c.logged) << "what was dropped is saved at the next save";
        // The file as it was is kept aside before the save writes it without them.
        EXPECT_EQ(rig.dir.read("hiscores.xml.damaged"), c.logged ? file : "");
        EXPECT_EQ(rig.log.Contains("hiscores.xml held entries out of range; it is kept as "
                          + rig.dir.file("hiscores.xml.damaged"),
                      2),
            c.logged);
        charts.Save();
        // Saving rewrites hiscores.xml only; the copy must still hold the original bytes.
        EXPECT_EQ(rig.dir.read("hiscores.xml.damaged"), c.logged ? file : "");
    }
}

// A failed write names the file and the reason and is tried again at the next
// save; it is not taken for saved.
TEST_F(Hiscores, AFailedWriteIsLoggedAndTriedAgain)
{
    CHiscores& charts = Make();
    ASSERT_TRUE(charts._is_changed);
    // A folder where the temporary file goes: no process can write there.
    const std::string blocker = rig.dir.file("hiscores.xml.tmp");
    // Opening a directory for writing fails whatever the permissions, so the test also works when
    // run as root, where a read-only folder would not stop the write.
    ASSERT_EQ(::mkdir(blocker.c_str(), 0755), 0);
    EXPECT_FALSE(charts.Save());
    EXPECT_TRUE(rig.log.Contains("the charts could not be written to " + rig.dir.file("hiscores.xml")
            + " - cannot create " + blocker + ": Is a directory",
        2));
    // The mark has to survive the failure: it is what makes the next save write, and losing it
    // would lose the charts silently.
    EXPECT_TRUE(charts._is_changed);
    ::rmdir(blocker.c_str());
    EXPECT_TRUE(charts.Save());
    EXPECT_FALSE(charts._is_changed);
    EXPECT_NE(Saved().find("Isolde"), std::string::npos);
}

// The cases share one set of charts and run in order: level 1 must still hold 70 s when the slower
// and equal times are tried, before 69.5 s takes it. Levels outside 1 to 30 are ignored when set
// and read as a nameless record of -1.
TEST_F(Hiscores, AdventureRecordsKeepTheBestTime)
{
    CHiscores& charts = Make();
    charts.Save();
    const struct {
        const char* name;
        std::uint32_t level;
        float time;
        const char* holder;
        float record;
        bool changed;
    } cases[] = {
        { "an empty record takes any time", 2, 500.0f, "Ann", 500.0f, true },
        { "a slower time keeps the record", 1, 71.0f, "Isolde", 70.0f, false },
        { "an equal time keeps the record", 1, 70.0f, "Isolde", 70.0f, false },
        { "a faster time takes it", 1, 69.5f, "Ann", 69.5f, true },
        { "level 0 is none", 0, 1.0f, "", -1.0f, false },
        { "past the levels is none", 31, 1.0f, "", -1.0f, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so the mark tells about this one call and not about an earlier
        // record.
        charts._is_changed = false;
        charts.SetAdventureRecord(c.level, c.time);
        const UserTime& record = charts.GetAdventureRecord(c.level);
        EXPECT_EQ(record.user_id.name, c.holder);
        EXPECT_FLOAT_EQ(record.time, c.record);
        EXPECT_EQ(charts._is_changed, c.changed);
    }
    // The record was taken by the 69.5 s case and carries the player's uuid as well as the name.
    EXPECT_TRUE(charts.GetAdventureRecord(1).user_id.IsMine());
    EXPECT_EQ(charts.GetAdventureRecord(1).user_id.uuid, data::user->_uuid);
}

TEST_F(Hiscores, TourneyChartsHoldOneEntryPerPlayer)
{
    CHiscores& charts = Make();
    // Set directly, in sorted order and without the current player, so the position looked up
    // below starts as k_none.
    charts._tourney[1] = { Other("A", 50.0f), Other("B", 80.0f), Other("C", 100.0f) };

    charts.AddTourneyRecord(3, 10.0f);
    EXPECT_TRUE(charts.GetTourneyRecords(3).empty()) << "no tourney level";
    EXPECT_EQ(charts.GetCurUserPos(charts.GetTourneyRecords(1)), k_none);

    // The steps build on one another, and mine is the zero-based place. The last one turns 50, 80,
    // 100, 100 into 50, 60, 80, 100, moving Ann from place 2 to 1.
    const struct {
        float time;
        std::vector<std::string> chart;
        std::uint32_t mine;
    } steps[] = {
        { 100.0f, { "A", "B", "Ann", "C" }, 2 }, // before an equal time
        { 100.0f, { "A", "B", "Ann", "C" }, 2 }, // an equal time changes nothing
        { 120.0f, { "A", "B", "Ann", "C" }, 2 }, // nor a slower one
        { 60.0f, { "A", "Ann", "B", "C" }, 1 }, // a better one moves the single entry
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.time);
        charts.AddTourneyRecord(1, step.time);
        EXPECT_EQ(Names(charts.GetTourneyRecords(1)), step.chart);
        EXPECT_EQ(charts.GetCurUserPos(charts.GetTourneyRecords(1)), step.mine);
    }

    // Another profile with the same uuid is not the current player.
    UserTime namesake = Other("Bob", 1.0f);
    // Matching by uuid alone would answer 0 for this entry; the name must agree too, so Ann is
    // found at 2, pushed down one place by the insertion.
    namesake.user_id.uuid = data::user->_uuid;
    charts._tourney[1].insert(charts._tourney[1].begin(), namesake);
    EXPECT_EQ(charts.GetCurUserPos(charts.GetTourneyRecords(1)), 2u);
}

TEST_F(Hiscores, BlitzChartsPlaceNewResultsBeforeEqualOnesAndKeep500)
{
    CHiscores& charts = Make();
    // Starts without any chart, so the check below also proves that a refused difficulty leaves no
    // empty chart behind.
    charts._blitz.clear();
    charts.AddBlitzRecord(0, 1, 1);
    charts.AddBlitzRecord(4, 1, 1);
    EXPECT_TRUE(charts._blitz.empty()) << "difficulties 1 to 3 only";

    charts.AddBlitzRecord(1, 3, 100);
    // Renamed so that the next result, equal in wins and score, can be told from this one.
    charts._blitz[1].front().user_id.name = "older";
    charts.AddBlitzRecord(1, 3, 100);
    charts.AddBlitzRecord(1, 3, 200);
    charts.AddBlitzRecord(1, 2, 900);
    EXPECT_EQ(Names(charts.GetBlitzRecords(1)),
        (std::vector<std::string> { "Ann:3/200", "Ann:3/100", "older:3/100", "Ann:2/900" }));
    // Unlike a tourney chart, a blitz chart may hold several results of one player; the best
    // placed one is reported.
    EXPECT_EQ(charts.GetCurUserPos(charts.GetBlitzRecords(1)), 0u);
    EXPECT_EQ(charts.GetBlitzRecordPos(1, 3, 100), 1u) << "before the equal ones";
    // A result worse than all gets the place after the last entry, here equal to the chart's size.
    EXPECT_EQ(charts.GetBlitzRecordPos(1, 0, 0), 4u);
    // Has to come before the next lookup, which creates the chart for difficulty 2 as a side
    // effect.
    EXPECT_TRUE(charts._blitz.count(2) == 0);
    EXPECT_EQ(charts.GetBlitzRecordPos(2, 1, 1), 0u);
    EXPECT_EQ(charts._blitz.count(2), 1u) << "asking for a place makes the chart";

    // A full chart: a result worse than all is cut and the chart stays as it was.
    std::vector<UserBlitzResult>& full = charts._blitz[3];
    // All entries are equal at 10 wins and score 10, so 10 wins with score 9 falls just behind the
    // last, while 11 wins with score 0 goes to the front.
    full.assign(CHiscores::k_blitz_chart_size, UserBlitzResult { Other("R", 0.0f).user_id, 10, 10 });
    const std::vector<UserBlitzResult> before = full;
    std::vector<UserBlitzResult> copy = full;
    // InsertBlitzRecord works on the vector it is given, so the copy can be changed without
    // touching the stored chart.
    EXPECT_EQ(charts.InsertBlitzRecord(copy, 10, 9), k_none) << "worse than all: placed 501st";
    EXPECT_EQ(Names(copy), Names(before));
    charts.AddBlitzRecord(3, 1, 1);
    EXPECT_EQ(Names(charts.GetBlitzRecords(3)), Names(before));
    EXPECT_EQ(charts.InsertBlitzRecord(copy, 11, 0), 0u);
    // The insertion at the front pushed the last entry out, so the size stays at the limit.
    EXPECT_EQ(copy.size(), CHiscores::k_blitz_chart_size);
    EXPECT_TRUE(copy.front().user_id.IsMine());
    EXPECT_EQ(charts.GetBlitzRecords(3).size(), CHiscores::k_blitz_chart_size) << "the copy only";
}

// Medals follow the time limits, not the places, so level 1 gives two golds, for 30 s and 40 s. A
// player is identified by name and uuid together, and each tourney level without a result adds
// 3600 s to the total.
TEST_F(Hiscores, TheTourneyTableCountsMedalsAndAnHourPerMissingLevel)
{
    CHiscores& charts = Make();
    UserTime me = Other("Ann", 100.0f);
    me.user_id.uuid = data::user->_uuid;
    UserTime me_faster = me;
    me_faster.time = 110.0f;
    UserTime namesake = Other("Ann", 30.0f); // another device's Ann
    namesake.user_id.uuid.data[0] = 0x01;
    charts._tourney.clear();
    // The nameless entry has the best time of all, so it would lead the level if it were counted.
    charts._tourney[1] = { namesake, Other("Gold", 40.0f), me, Other("", 1.0f) };
    charts._tourney[2] = { Other("Gold", 59.9f), me_faster, Other("None", 130.0f) };

    // Begins with a blank row to show that the table is replaced, not appended to.
    std::vector<UserTourneyTotal> table { UserTourneyTotal {} };
    charts.GenerateTourneyChart(table);
    // Medals rank before time: the other Ann, with one gold and 3630 s, stands above ours, with
    // two bronzes and 210 s.
    const struct {
        const char* name;
        std::uint32_t gold, silver, bronze;
        float time;
    } expected[] = {
        { "Gold", 2, 0, 0, 40.0f + 59.9f },
        { "Ann", 1, 0, 0, 30.0f + 3600.0f }, // another device's Ann, apart from ours
        { "Ann", 0, 0, 2, 100.0f + 110.0f },
        { "None", 0, 0, 0, 130.0f + 3600.0f },
    };
    ASSERT_EQ(table.size(), std::size(expected)) << "nameless entries are nobody";
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].user_id.name, expected[i].name);
        EXPECT_EQ(table[i].gold, expected[i].gold);
        EXPECT_EQ(table[i].silver, expected[i].silver);
        EXPECT_EQ(table[i].bronze, expected[i].bronze);
        EXPECT_NEAR(table[i].time, expected[i].time, 0.01f);
    }
    // The two Anns show the same name, so only the uuid tells which row is the player's.
    EXPECT_FALSE(table[1].user_id.IsMine());
    EXPECT_TRUE(table[2].user_id.IsMine());
}

TEST_F(Hiscores, ChangedChartsAreWrittenWhenTheyGo)
{
    CHiscores& charts = Make();
    // Clears the mark left by the seed, so the record set next is the only reason for the charts
    // to be written as they go.
    charts.Save();
    charts.SetAdventureRecord(5, 42.0f);
    data::DestroyHighscores();
    EXPECT_NE(Saved().find(R"(name="Ann" time="42")"), std::string::npos) << Saved();
}

} // namespace
} // namespace quarn::test
