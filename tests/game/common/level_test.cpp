/*
 * Checks how a Level is read from JSON, written back, compared and scored. Text goes through
 * ReadLevel into the serializer, which either returns a Level or throws a ResourceError listing
 * its problems, and ProblemsOf turns that error into a list the tests can match. Levels built in
 * code with Make are the expected values for reading, writing and equality. The faulty files share
 * one valid template in LevelProblem, of which each case replaces a part.
 */
#include "core/json_serializer.h"
#include "core/resources.h"
#include "game/common/game_state.h"
#include "game/common/level.h"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Tessel::Game::Common {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Builds a record and lets the callable fill its fields before it is handed over, so one can be
// created inside a push_back or a comparison. T is named by the caller and Set is deduced, which
// lets the lambdas take auto& and still reach the fields of the concrete class. The returned
// pointer converts to the base pointer that the level's tile and goal lists hold.
template <class T, class Set>
std::unique_ptr<T> Make(Set set) {
    auto record = std::make_unique<T>();
    set(*record);
    return record;
}

// The name passed here does not choose what is read: it is the prefix of each reported problem, as
// in "Levels/7: limit: ...". It stays the same for texts whose own id is different, such as the
// level file with id 1.
Level ReadLevel(std::string_view text) {
    return Core::JsonSerializer().Read<Level>(text, "Levels/7");
}

// An empty list means the text was read without an error, so a case expecting one problem fails if
// the level is accepted. An exception of another type is not caught and fails the test that called
// this.
std::vector<std::string> ProblemsOf(std::string_view text) {
    try {
        ReadLevel(text);
    } catch (const Core::ResourceError& error) {
        return error.problems;
    }
    return {};
}

// A level with every kind of cell and goal and no field at its default.
Level EveryKindLevel() {
    // The eight entries, the null one included, fill the 4 x 2 board; a different count would be
    // refused on reading. Their order matters too: the equality test changes tiles 0, 1 and 6 and
    // goal 6 by index and casts two of them without a check, so an entry put in ahead of them
    // would make those casts wrong.
    Level level;
    level.id = 12;
    level.width = 4;
    level.height = 2;
    level.tiles.push_back(Make<LevelTile>([](auto& t) { t.elementType = ElementType::Ice; }));
    level.tiles.push_back(Make<CandyTile>([](auto& t) { t.type = CandyType::RandomCandy; }));
    level.tiles.push_back(Make<SpecialCandyTile>([](auto& t) {
        t.type = SpecialCandyType::PurpleCandyWrapped;
        t.elementType = ElementType::Syrup1;
    }));
    level.tiles.push_back(Make<SpecialBlockTile>([](auto& t) {
        t.type = SpecialBlockType::Unbreakable;
        t.elementType = ElementType::Syrup2;
    }));
    level.tiles.push_back(
        Make<CollectableTile>([](auto& t) { t.type = CollectableType::Watermelon; }));
    level.tiles.push_back(Make<HoleTile>([](auto& t) { t.elementType = ElementType::Honey; }));
    // An empty cell is a null entry, not an absent one, so the cells after it keep their
    // positions.
    level.tiles.push_back(nullptr);
    level.tiles.push_back(Make<CandyTile>([](auto& t) { t.type = CandyType::YellowCandy; }));
    level.limitType = LimitType::Time;
    level.limit = 120;
    level.goals.push_back(Make<ReachScoreGoal>([](auto& g) { g.score = 5000; }));
    level.goals.push_back(Make<CollectCandyGoal>([](auto& g) {
        g.candyType = CandyColor::Orange;
        g.amount = 15;
    }));
    level.goals.push_back(Make<CollectElementGoal>([](auto& g) {
        g.elementType = ElementType::Honey;
        g.amount = 4;
    }));
    level.goals.push_back(Make<CollectSpecialBlockGoal>([](auto& g) {
        g.specialBlockType = SpecialBlockType::Chocolate;
        g.amount = 6;
    }));
    level.goals.push_back(Make<CollectCollectableGoal>([](auto& g) {
        g.collectableType = CollectableType::Watermelon;
        g.amount = 2;
    }));
    level.goals.push_back(Make<DestroyAllChocolateGoal>([](auto& g) { g.completed = true; }));
    // Must stay at index 6, where the equality test casts it. Its reward is one of those won in a
    // level, and its amount is at least 1; otherwise reading this level back would be refused.
    level.goals.push_back(Make<CollectableRewardGoal>([](auto& g) {
        g.boosterReward = BoosterType::AcornThief;
        g.candyType = CandyColor::Green;
        g.amount = 10;
    }));
    // The repeated green is deliberate data: the list keeps duplicates and their order, so a
    // reader that merged equal colours would fail the round trip.
    level.availableColors = {CandyColor::Green, CandyColor::Green, CandyColor::Yellow};
    // The thresholds must rise strictly and the third must be at least 1, or the level could be
    // written but not read again.
    level.score1 = 100;
    level.score2 = 200;
    level.score3 = 300;
    level.awardSpecialCandies = true;
    level.awardedSpecialCandyType = AwardedSpecialCandyType::Wrapped;
    level.collectableChance = 25;
    // A booster stored as false is still an entry, which is not the same as a booster missing from
    // the map.
    level.availableBoosters = {{BoosterType::Switch, true}, {BoosterType::Bomb, false}};
    return level;
}

TEST(Level, ReadsALevelFileWithEveryKindOfCell) {
    const Level level = ReadLevel(Core::ReadTextFile(std::filesystem::path(TESSEL_TEST_DATA_DIR) /
                                                     "resources" / "Levels" / "1.json"));

    EXPECT_EQ(level.id, 1);
    // Stops the test on a wrong count, since the lines below index up to tile 6.
    ASSERT_EQ(level.tiles.size(), 9u);
    // Equals is called through the base class and takes the class as well as the fields into
    // account. The expected cell is a temporary that lives until the end of the statement, long
    // enough for the comparison.
    EXPECT_TRUE(level.tiles[0]->Equals(
        *Make<LevelTile>([](auto& t) { t.elementType = ElementType::Ice; })));
    EXPECT_TRUE(
        level.tiles[1]->Equals(*Make<CandyTile>([](auto& t) { t.type = CandyType::RandomCandy; })));
    EXPECT_TRUE(level.tiles[2]->Equals(
        *Make<SpecialCandyTile>([](auto& t) { t.type = SpecialCandyType::ColorBomb; })));
    EXPECT_TRUE(level.tiles[3]->Equals(*Make<SpecialBlockTile>([](auto& t) {
        t.type = SpecialBlockType::Chocolate;
        t.elementType = ElementType::Syrup2;
    })));
    EXPECT_TRUE(level.tiles[4]->Equals(
        *Make<CollectableTile>([](auto& t) { t.type = CollectableType::Watermelon; })));
    EXPECT_TRUE(level.tiles[5]->Equals(
        *Make<HoleTile>([](auto& t) { t.elementType = ElementType::Honey; })));
    EXPECT_EQ(level.tiles[6], nullptr);
    EXPECT_EQ(level.limitType, LimitType::Time);
    EXPECT_EQ(level.limit, 90);
    // Stops here on a wrong count, because goals 1 and 2 are dereferenced next.
    ASSERT_EQ(level.goals.size(), 3u);
    EXPECT_EQ(level.goals[1]->ToString(), "Collect 20 Red");
    // This goal is already met by a GameState in which nothing has happened yet, so it needs no
    // prepared state.
    EXPECT_TRUE(level.goals[2]->IsComplete(GameState()));
    // Red is listed twice in the file and must come back twice, in the file's order.
    EXPECT_THAT(level.availableColors,
                ElementsAre(CandyColor::Red, CandyColor::Red, CandyColor::Blue, CandyColor::Green));
    EXPECT_EQ(level.score3, 3000);
    EXPECT_TRUE(level.awardSpecialCandies);
    EXPECT_EQ(level.awardedSpecialCandyType, AwardedSpecialCandyType::Wrapped);
    EXPECT_EQ(level.collectableChance, 10);
    EXPECT_THAT(level.availableBoosters,
                ElementsAre(Pair(BoosterType::Lollipop, true), Pair(BoosterType::Bomb, false)));
}

// The two texts describe the same level, once with member names and once with numbers. The pairs
// fix the numbering: type 11 is YellowCandyVerticalStriped, elementType 4 is Syrup2 and 2 is Ice,
// booster 7 is LollipopTemporary, colours 3, 5 and 2 are Purple, Yellow and Orange. Renumbering
// one of these members would change what files written with numbers mean, and this test would
// fail.
TEST(Level, ReadsEnumerationNumbersAsTheMembersTheyAreValuesOf) {
    const Level byName = ReadLevel(
        R"({"width":1,"height":1,"tiles":[{"$type":"Tessel.Game.Common.SpecialCandyTile",)"
        R"("type":"YellowCandyVerticalStriped","elementType":"Syrup2"}],"limitType":"Time",)"
        R"("limit":60,"score1":1,"score2":2,"score3":3,)"
        R"("goals":[{"$type":"Tessel.Game.Common.CollectElementGoal","elementType":"Ice",)"
        R"("amount":2},{"$type":"Tessel.Game.Common.CollectableRewardGoal","boosterReward":)"
        R"("LollipopTemporary","candyType":"Purple","amount":4}],"availableColors":["Yellow","Orange"],)"
        R"("awardedSpecialCandyType":"Wrapped","availableBoosters":{"MagicWand":true}})");
    // The numeric text also uses the array form of the booster map, where the key is a value of
    // its own and can be a number: 5 is MagicWand.
    const Level byNumber = ReadLevel(
        R"({"width":1,"height":1,"tiles":[{"$type":"Tessel.Game.Common.SpecialCandyTile",)"
        R"("type":11,"elementType":4}],"limitType":1,"limit":60,"score1":1,"score2":2,)"
        R"("score3":3,"goals":[{"$type":"Tessel.Game.Common.CollectElementGoal",)"
        R"("elementType":2,"amount":2},)"
        R"({"$type":"Tessel.Game.Common.CollectableRewardGoal","boosterReward":7,)"
        R"("candyType":3,"amount":4}],"availableColors":[5,2],)"
        R"("awardedSpecialCandyType":1,"availableBoosters":[{"Key":5,"Value":true}]})");

    EXPECT_TRUE(byName == byNumber);
    // Equality alone would also hold if both readers ignored the field. The default is Moves, so
    // seeing Time shows that the value was really read.
    EXPECT_EQ(byName.limitType, LimitType::Time);
}

TEST(Level, ReadsBothFormsOfTheBoosterMap) {
    // Ends after a comma with the object still open: each form below appends its booster map and
    // the closing brace.
    const std::string before =
        R"({"width":1,"height":1,"tiles":[null],"availableColors":["Red"],"limit":5,)"
        R"("score1":1,"score2":2,"score3":3,"goals":[{"$type":"Tessel.Game.Common.)"
        R"(ReachScoreGoal","score":1}],)";
    const Level objectForm =
        ReadLevel(before + R"("availableBoosters":{"Bomb":false,"Switch":true}})");
    // Lists the boosters in the opposite order and mixes a name with a number as keys, so equality
    // with the object form shows that neither the order nor the spelling of a key matters.
    const Level arrayForm = ReadLevel(
        before + R"("availableBoosters":[{"Key":"Switch","Value":true},{"Key":1,"Value":false}]})");

    EXPECT_THAT(objectForm.availableBoosters,
                ElementsAre(Pair(BoosterType::Bomb, false), Pair(BoosterType::Switch, true)));
    EXPECT_EQ(arrayForm.availableBoosters, objectForm.availableBoosters);
}

// Pins the exact text, so a change in field order, spacing or default handling shows up here.
// Writing does not check the level: the limit and the three scores are left at 0, which a reader
// would refuse, and they are written all the same.
TEST(Level, WritesEveryFieldCompactlyWithTheTypeOfSubclassEntriesFirst) {
    Level level;
    level.id = 3;
    level.width = 3;
    level.height = 1;
    // A plain LevelTile has the very type the list is declared with, so it is written without
    // "$type". The candy after it is a subclass and needs "$type", without which a reader could
    // not tell what to create.
    level.tiles.push_back(Make<LevelTile>([](auto& t) { t.elementType = ElementType::Ice; }));
    level.tiles.push_back(Make<CandyTile>([](auto& t) { t.type = CandyType::RedCandy; }));
    level.tiles.push_back(nullptr);
    level.goals.push_back(Make<ReachScoreGoal>([](auto& g) { g.score = 900; }));
    level.availableColors = {CandyColor::Red, CandyColor::Blue};
    level.availableBoosters = {{BoosterType::Bomb, true}};

    // In a subclass entry "$type" comes first, then the base class's elementType, then the
    // subclass's own type. Enumerations are written as names, and fields at their defaults are not
    // left out.
    EXPECT_EQ(
        Core::JsonSerializer().Write(level),
        R"({"id":3,"width":3,"height":1,"tiles":[{"elementType":"Ice"},)"
        R"({"$type":"Tessel.Game.Common.CandyTile","elementType":"None","type":"RedCandy"},)"
        R"(null],"limitType":"Moves","limit":0,"goals":[{"$type":)"
        R"("Tessel.Game.Common.ReachScoreGoal","score":900}],"availableColors":["Red","Blue"],)"
        R"("score1":0,"score2":0,"score3":0,"awardSpecialCandies":false,)"
        R"("awardedSpecialCandyType":"Striped","collectableChance":0,)"
        R"("availableBoosters":{"Bomb":true}})");
}

TEST(Level, ReadsBackEqualWhatWasWritten) {
    const Level level = EveryKindLevel();

    // A field that the writer skipped or the reader ignored would come back at its default and
    // differ from the level above. This catches a new field only if EveryKindLevel also gives it a
    // value other than its default.
    const Level read = ReadLevel(Core::JsonSerializer().Write(level));

    EXPECT_TRUE(read == level);
}

TEST(Level, EqualityComparesCellsAndGoalsByClassAndFields) {
    const Level level = EveryKindLevel();
    // Each change makes one difference that equality must notice. The first swaps the class of
    // cell 0 and loses its ice; the second keeps the ice, so the class alone differs. Others put a
    // plain cell where there was none, shorten the list, or add a booster set to false where none
    // was stored. The casts rely on the positions used in EveryKindLevel.
    std::vector<std::function<void(Level&)>> changes = {
        [](Level& l) { l.tiles[0] = std::make_unique<HoleTile>(); },
        [](Level& l) {
            l.tiles[0] = Make<HoleTile>([](auto& t) { t.elementType = ElementType::Ice; });
        },
        [](Level& l) { static_cast<CandyTile&>(*l.tiles[1]).type = CandyType::BlueCandy; },
        [](Level& l) { l.tiles[6] = std::make_unique<LevelTile>(); },
        [](Level& l) { l.tiles.pop_back(); },
        [](Level& l) { static_cast<CollectableRewardGoal&>(*l.goals[6]).amount = 11; },
        [](Level& l) { l.availableBoosters[BoosterType::Lollipop] = false; },
        [](Level& l) { l.collectableChance = 26; },
    };
    for (std::size_t index = 0; index < changes.size(); ++index) {
        // The lambdas have no names, so a failure is traced by its index in the list.
        SCOPED_TRACE(index);
        // A fresh level for each change: with a shared one, the first difference would hide a
        // later change that equality missed.
        Level changed = EveryKindLevel();
        changes[index](changed);
        EXPECT_FALSE(changed == level);
    }
    // The control for the loop: two levels built apart are equal, so the differences above come
    // from the changes. It also shows that cells and goals are compared by content, since the two
    // levels hold separate objects.
    EXPECT_TRUE(EveryKindLevel() == level);
}

TEST(Level, SkipsAByteOrderMarkBeforeTheText) {
    const std::string text = R"({"width":1,"height":1,"tiles":[null],"availableColors":[0],)"
                             R"("limit":5,"score1":1,"score2":2,"score3":3,"goals":[)"
                             R"({"$type":"Tessel.Game.Common.ReachScoreGoal","score":1}]})";

    // The three bytes are the UTF-8 byte order mark, which is not JSON. The text is a minimal
    // level, a single empty cell with one colour and one goal, so both reads succeed and can be
    // compared.
    EXPECT_TRUE(ReadLevel("\xEF\xBB\xBF" + text) == ReadLevel(text));
}

// One faulty level file and the message expected for it. The default parts together make a valid
// level, so a case replaces what it needs and the rest adds no problem. Cases use designated
// initializers, which must follow the order of declaration here; moving a member means reordering
// the cases that use it.
struct LevelProblem {
    const char* name;
    const char* problem;
    // Goes with the two entries in tiles: a case that changes the board's size or the number of
    // entries must keep them matching, unless the mismatch is what it tests.
    std::string size = R"("width":2,"height":1)";
    std::string tiles = R"({"$type":"Tessel.Game.Common.CandyTile","type":"RedCandy"},null)";
    std::string goals = R"({"$type":"Tessel.Game.Common.ReachScoreGoal","score":100})";
    std::string colors = R"("Red","Blue")";
    // Extra members put after basics; a value must begin with its own comma. A field already in
    // basics cannot be changed from here, because the second one would be reported as a duplicate.
    // FractionForInteger therefore also replaces basics with one that has no limit.
    std::string more = "";
    // What every playable level has: something to play with and stars to earn.
    std::string basics = R"(,"limit":20,"score1":100,"score2":200,"score3":300)";

    // The id always comes first, so a case that adds "id" through more makes it a duplicate. Size
    // and the three lists come next, then basics and more, which bring their own leading commas.
    std::string Text() const {
        return "{\"id\":7," + size + ",\"tiles\":[" + tiles + "],\"goals\":[" + goals +
               "],\"availableColors\":[" + colors + "]" + basics + more + "}";
    }
};

class LevelFileProblem : public ::testing::TestWithParam<LevelProblem> {};

// A list of exactly one element is expected, so the test also fails when a fault sets off a second
// message. A board size that cannot be used, for instance, must not add a complaint about the
// number of tiles.
TEST_P(LevelFileProblem, IsTheOneProblemReportedWithItsPlace) {
    EXPECT_THAT(ProblemsOf(GetParam().Text()), ElementsAre(GetParam().problem));
}

// Cases isolate one rule by satisfying its neighbours. In NoThirdStar the absent score3 reads as
// 0, and -2, -1, 0 still rises, so just the minimum of 1 is broken. NegativeSeconds uses -2, -1, 1
// to show that the first two scores may be negative. ShortTiles keeps the two default entries on a
// 3 x 1 board that needs 3. NoRows leaves height out, which counts as 0. The lambda at the end
// uses name as the test's name, so it must be unique and made of characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelFileProblem,
    ::testing::Values(
        LevelProblem{.name = "MisspeltMemberName",
                     .problem = R"(Levels/7: tiles[0].type: "Purpel" is not a CandyType)",
                     .tiles = R"({"$type":"Tessel.Game.Common.CandyTile","type":"Purpel"},null)"},
        LevelProblem{.name = "NumberOfNoMember",
                     .problem = "Levels/7: limitType: 2 is not a LimitType",
                     .more = R"(,"limitType":2)"},
        LevelProblem{.name = "FractionForInteger",
                     .problem = "Levels/7: limit: 20.0 is not a whole number written without a "
                                "fraction or exponent",
                     .more = R"(,"limit":20.0)",
                     .basics = R"(,"score1":100,"score2":200,"score3":300)"},
        LevelProblem{
            .name = "WrongJsonType",
            .problem = "Levels/7: awardSpecialCandies: expected true or false, found a string",
            .more = R"(,"awardSpecialCandies":"yes")"},
        LevelProblem{.name = "DuplicateMember",
                     .problem = "Levels/7: id: duplicate member",
                     .more = R"(,"id":8)"},
        LevelProblem{
            .name = "UnknownType",
            .problem =
                R"(Levels/7: tiles[1].$type: "Tessel.Game.Common.JellyTile" is not a LevelTile)",
            .tiles = R"(null,{"$type":"Tessel.Game.Common.JellyTile"})"},
        LevelProblem{
            .name = "GoalTypeInTiles",
            .problem =
                R"(Levels/7: tiles[0].$type: "Tessel.Game.Common.ReachScoreGoal" is not a LevelTile)",
            .tiles = R"({"$type":"Tessel.Game.Common.ReachScoreGoal"},null)"},
        LevelProblem{
            .name = "CellTypeInGoals",
            .problem = R"(Levels/7: goals[0].$type: "Tessel.Game.Common.CandyTile" is not a Goal)",
            .goals = R"({"$type":"Tessel.Game.Common.CandyTile"})"},
        LevelProblem{
            .name = "AbstractGoalType",
            .problem = R"(Levels/7: goals[0].$type: "Tessel.Game.Common.Goal" is abstract: a )"
                       "plain Goal cannot be created",
            .goals = R"({"$type":"Tessel.Game.Common.Goal"})"},
        LevelProblem{.name = "CellNotAnObject",
                     .problem = "Levels/7: tiles[0]: expected an object or null, found a number",
                     .tiles = "3,null"},
        LevelProblem{.name = "TypeNotAString",
                     .problem = "Levels/7: tiles[0].$type: expected a type name, found a number",
                     .tiles = R"({"$type":3},null)"},
        LevelProblem{
            .name = "GoalWithoutType",
            .problem =
                R"(Levels/7: goals[0]: "$type" is missing, and a plain Goal cannot be created)",
            .goals = R"({"score":100})"},
        LevelProblem{.name = "NullGoal",
                     .problem = "Levels/7: goals[0]: expected an object, found null",
                     .goals = "null"},
        LevelProblem{
            .name = "MisspeltBooster",
            .problem = R"(Levels/7: availableBoosters.Bombb: "Bombb" is not a BoosterType)",
            .more = R"(,"availableBoosters":{"Bombb":true})"},
        LevelProblem{.name = "ShortTiles",
                     .problem = "Levels/7: tiles: 2 entries, a 3 x 1 board needs 3",
                     .size = R"("width":3,"height":1)"},
        // The board's own checks would add "width: must be from 1 to 30, found 0".
        LevelProblem{.name = "ColumnsNotANumber",
                     .problem = "Levels/7: width: expected an integer, found a string",
                     .size = R"("width":"2","height":1)"},
        LevelProblem{.name = "NoColumns",
                     .problem = "Levels/7: width: must be from 1 to 30, found 0",
                     .size = R"("width":0,"height":1)"},
        LevelProblem{.name = "NoRows",
                     .problem = "Levels/7: height: must be from 1 to 30, found 0",
                     .size = R"("width":2)"},
        LevelProblem{
            .name = "TooManyCollectablesDue",
            .problem = "Levels/7: goals[0].amount: must be from 0 to 1000, found 2147483647",
            .goals = R"({"$type":"Tessel.Game.Common.CollectCollectableGoal",)"
                     R"("collectableType":"Cherry","amount":2147483647})"},
        LevelProblem{
            .name = "RewardFromTheShop",
            .problem =
                "Levels/7: goals[1].boosterReward: must be a booster won in a level "
                "(ColorBombTemporary, MagicWand, AcornThief or LollipopTemporary), found Bomb",
            .goals = R"({"$type":"Tessel.Game.Common.ReachScoreGoal","score":100},)"
                     R"({"$type":"Tessel.Game.Common.CollectableRewardGoal",)"
                     R"("boosterReward":"Bomb","candyType":"Red","amount":5})"},
        LevelProblem{.name = "RewardForNothing",
                     .problem = "Levels/7: goals[1].amount: must be at least 1, found 0",
                     .goals = R"({"$type":"Tessel.Game.Common.ReachScoreGoal","score":100},)"
                              R"({"$type":"Tessel.Game.Common.CollectableRewardGoal",)"
                              R"("boosterReward":"MagicWand","candyType":"Red","amount":0})"},
        LevelProblem{.name = "NoMoves",
                     .problem = "Levels/7: limit: must be at least 1 move, found 0",
                     .basics = R"(,"limit":0,"score1":100,"score2":200,"score3":300)"},
        LevelProblem{.name = "NegativeSeconds",
                     .problem = "Levels/7: limit: must be at least 1 second, found -2147483648",
                     .basics = R"(,"limitType":"Time","limit":-2147483648,"score1":-2,)"
                               R"("score2":-1,"score3":1)"},
        LevelProblem{.name = "NoThirdStar",
                     .problem = "Levels/7: score3: must be at least 1, found 0",
                     .basics = R"(,"limit":20,"score1":-2,"score2":-1)"},
        LevelProblem{.name = "SecondStarBelowFirst",
                     .problem = "Levels/7: score2: must be above score1 (200), found 100",
                     .basics = R"(,"limit":20,"score1":200,"score2":100,"score3":300)"},
        LevelProblem{.name = "ThirdStarAsSecond",
                     .problem = "Levels/7: score3: must be above score2 (200), found 200",
                     .basics = R"(,"limit":20,"score1":100,"score2":200,"score3":200)"},
        LevelProblem{.name = "ChanceAboveAHundred",
                     .problem = "Levels/7: collectableChance: must be a percentage from 0 to 100, "
                                "found 101",
                     .more = R"(,"collectableChance":101)"},
        LevelProblem{.name = "NegativeChance",
                     .problem = "Levels/7: collectableChance: must be a percentage from 0 to 100, "
                                "found -1",
                     .more = R"(,"collectableChance":-1)"},
        LevelProblem{.name = "NoGoal",
                     .problem = "Levels/7: goals: no goal to meet: a level needs at least one goal "
                                "other than a CollectableRewardGoal",
                     .goals = ""},
        LevelProblem{.name = "OnlyRewardGoals",
                     .problem = "Levels/7: goals: no goal to meet: a level needs at least one goal "
                                "other than a CollectableRewardGoal",
                     .goals = R"({"$type":"Tessel.Game.Common.CollectableRewardGoal",)"
                              R"("boosterReward":"MagicWand","candyType":"Red","amount":5})"},
        LevelProblem{.name = "ScoreGoalOfNothing",
                     .problem = "Levels/7: goals[0].score: must be at least 1, found 0",
                     .goals = R"({"$type":"Tessel.Game.Common.ReachScoreGoal","score":0})"},
        LevelProblem{.name = "MoreTilesThanCells",
                     .problem = "Levels/7: tiles: 3 entries, a 1 x 1 board has only 1",
                     .size = R"("width":1,"height":1)",
                     .tiles = "null,{},{}"},
        LevelProblem{.name = "TooWide",
                     .problem = "Levels/7: width: must be from 1 to 30, found 31",
                     .size = R"("width":31,"height":1)"},
        LevelProblem{.name = "FarTooLarge",
                     .problem = "Levels/7: height: must be from 1 to 30, found 2000",
                     .size = R"("width":2,"height":2000)"},
        LevelProblem{.name = "EmptyColors",
                     .problem = "Levels/7: availableColors: empty: every random candy and every "
                                "refill draws from it",
                     .colors = ""}),
    [](const ::testing::TestParamInfo<LevelProblem>& param) { return param.param.name; });

// The board's own checks (too few cells, no colours) wait for a file whose fields all read.
TEST(Level, ReportsEveryProblemOfOneFileInTheOrderOfItsFields) {
    // Four fields fail to read, and two board faults are hidden behind them: one entry for two
    // cells, and no colours. Neither of those is in the expected list, nor are the missing scores.
    // The second id has the same value as the first and still counts as a duplicate.
    const LevelProblem file{.name = "",
                            .problem = "",
                            .tiles = R"({"$type":"Tessel.Game.Common.CandyTile","type":"Purpel"})",
                            .goals = R"({"amount":3})",
                            .colors = "",
                            .more = R"(,"id":7,"limit":1.5)",
                            .basics = ""};

    try {
        ReadLevel(file.Text());
        // Reached when the text is accepted; without it the test would pass with no problem
        // reported at all.
        FAIL() << "read";
    } catch (const Core::ResourceError& error) {
        // The order is that of the level's fields, not of the text: the duplicate id and the limit
        // stand near the end of the file, yet the id is reported first and the limit before the
        // goals.
        EXPECT_THAT(
            error.problems,
            ElementsAre(
                "Levels/7: id: duplicate member",
                R"(Levels/7: tiles[0].type: "Purpel" is not a CandyType)",
                "Levels/7: limit: 1.5 is not a whole number written without a fraction or "
                "exponent",
                R"(Levels/7: goals[0]: "$type" is missing, and a plain Goal cannot be created)"));
    }
}

TEST(Level, AScoreEarnsTheStarsOfTheHighestThresholdItReaches) {
    Level level;
    level.score1 = 100;
    level.score2 = 200;
    level.score3 = 300;
    // Each threshold is tried on both sides: 99 earns nothing and 100 the first star, so a score
    // equal to a threshold reaches it. Scores far above the third still give three stars.
    for (const auto& [score, stars] : std::vector<std::pair<int, int>>{
             {0, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 2}, {299, 2}, {300, 3}, {5000, 3}}) {
        EXPECT_EQ(level.StarsForScore(score), stars) << score;
    }
}

} // namespace
} // namespace Tessel::Game::Common
