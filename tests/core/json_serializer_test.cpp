/*
 * Checks that records are written as compact JSON, read back over existing records, and that bad
 * text is reported with the place of each problem. A record lists its fields in one Describe
 * template, which serves both directions, while traits supply enum names and the classes allowed
 * in a polymorphic list. The test types cover each kind of field once and are combined in Sample.
 * ProblemsOf turns the exception of a failed read into a plain list, so a good read is one that
 * yields an empty list. Most tests compare that list and the record left behind.
 */
#include "core/json_serializer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tessel::Core {
namespace {

// The values leave a gap between Dark and Deep, so that a number such as 2 lies inside the range
// and still belongs to no member.
enum class Shade : std::int32_t { Light = 0, Dark = 1, Deep = 5 };

} // namespace

// The unnamed namespace is closed around this because a specialization has to be declared in a
// namespace that encloses its template. It also has to come before the first use of Shade as a
// field.
template <>
struct EnumTraits<Shade> {
    // This name appears in the messages, as in "2 is not a Shade".
    static constexpr std::string_view typeName = "Shade";
    static constexpr std::array members{EnumMember<Shade>{Shade::Light, "Light"},
                                        EnumMember<Shade>{Shade::Dark, "Dark"},
                                        EnumMember<Shade>{Shade::Deep, "Deep"}};
};

namespace {

struct Swatch {
    Shade shade = Shade::Light;
    // The default differs from zero, which lets a test tell a field left at its default from one
    // that was cleared.
    int weight = 1;

    // The visitor decides whether the fields are read or written. The names here are the JSON
    // member names, and their order is the order of the output.
    template <class V>
    void Describe(V& v) {
        v.Field("shade", shade);
        v.Field("weight", weight);
    }

    bool operator==(const Swatch&) const = default;
};

// Base of the polymorphic test family and itself a usable class. As the declared class of the list
// it is written without "$type", and an entry without "$type" is read as a Shape.
class Shape : public JsonPolymorphic {
    TESSEL_JSON_POLYMORPHIC(Shape, "Test.Shape");

    int size = 0;

    template <class V>
    void Describe(V& v) {
        v.Field("size", size);
    }
};

class Circle final : public Shape {
    TESSEL_JSON_POLYMORPHIC(Circle, "Test.Circle");

    int radius = 0;

    template <class V>
    void Describe(V& v) {
        // The base fields are described first, so "size" is written ahead of "radius". Without
        // this call the size would be neither written nor read.
        Shape::Describe(v);
        v.Field("radius", radius);
    }
};

} // namespace

// Lists the classes that "$type" may name in a list of Shape. A name outside the list is reported
// with the family name, as in "Test.Square" is not a Shape.
template <>
struct JsonFamily<Shape> {
    static constexpr std::string_view name = "Shape";
    using Types = JsonTypes<Shape, Circle>;
};

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// A record with one field of every kind.
struct Sample {
    int count = 0;
    bool enabled = false;
    float ratio = 0.0f;
    std::string label;
    Shade shade = Shade::Light;
    Swatch main;
    std::vector<Swatch> swatches;
    std::vector<Shade> shades;
    std::vector<std::unique_ptr<Shape>> shapes;
    // The map is ordered by enum value, so Light (0) is written before Deep (5) whatever the order
    // of insertion.
    std::map<Shade, int> weights;

    template <class V>
    void Describe(V& v) {
        v.Field("count", count);
        v.Field("enabled", enabled);
        v.Field("ratio", ratio);
        v.Field("label", label);
        v.Field("shade", shade);
        v.Field("main", main);
        v.Field("swatches", swatches);
        v.Field("shades", shades);
        v.Field("shapes", shapes);
        v.Field("weights", weights);
    }
};

// Builds an entry of the given class behind a base pointer. The radius counts for Circle alone;
// the compile-time branch is needed because Shape has no such member and the assignment would not
// compile for it.
template <class T>
std::unique_ptr<Shape> MakeShape(int size, int radius = 0) {
    auto shape = std::make_unique<T>();
    shape->size = size;
    if constexpr (std::is_same_v<T, Circle>) {
        shape->radius = radius;
    }
    return shape;
}

// The problems of reading `text` over `record`; none if it reads well.
template <class T>
std::vector<std::string> ProblemsOf(std::string_view text, T& record) {
    // The name "test" given as the source starts each message. The record belongs to the caller,
    // who can look at what the read left in it.
    try {
        JsonSerializer().ReadInto(record, text, "test");
    } catch (const ResourceError& error) {
        return error.problems;
    }
    return {};
}

// For tests that look at the problems alone: the text is read over a default record, which is then
// thrown away.
std::vector<std::string> ProblemsOf(std::string_view text) {
    Sample record;
    return ProblemsOf(text, record);
}

TEST(JsonSerializer, WritesEveryFieldInDescriptionOrderWithoutWhitespace) {
    Sample sample;
    sample.count = -3;
    // The nearest float to 0.1 is not exactly 0.1. The expected text shows that the short form is
    // written, not the longer digits of the value widened to double.
    sample.ratio = 0.1f;
    sample.label = "a \"b\"";
    sample.shade = Shade::Deep;
    sample.swatches = {{Shade::Dark, 2}};
    sample.shades = {Shade::Dark, Shade::Light};
    // The two entries differ in how they are written: the Shape is of the declared class and gets
    // no "$type", while the Circle must carry one to be read back as a Circle.
    sample.shapes.push_back(MakeShape<Shape>(4));
    sample.shapes.push_back(MakeShape<Circle>(5, 6));
    sample.weights = {{Shade::Deep, 9}, {Shade::Light, 8}};

    EXPECT_EQ(JsonSerializer().Write(sample),
              R"({"count":-3,"enabled":false,"ratio":0.1,"label":"a \"b\"","shade":"Deep",)"
              R"("main":{"shade":"Light","weight":1},"swatches":[{"shade":"Dark","weight":2}],)"
              R"("shades":["Dark","Light"],"shapes":[{"size":4},)"
              R"({"$type":"Test.Circle","size":5,"radius":6}],"weights":{"Light":8,"Deep":9}})");
}

TEST(JsonSerializer, ReadsBackWhatItWrote) {
    // The values include a tiny negative number, 2 to the power 24 and the largest finite float.
    // They are compared exactly, so the written digits have to be enough to restore the same
    // float.
    for (const float ratio : {0.1f, 1.0f, -2.5e-7f, 16777216.0f, 3.4028235e38f}) {
        Sample sample;
        sample.ratio = ratio;
        // The smallest int is computed because 2147483648 does not fit an int, so negating that
        // literal would start from a wider type.
        sample.count = -2147483647 - 1;
        sample.shapes.push_back(MakeShape<Circle>(1, 2));
        sample.weights[Shade::Dark] = 2147483647;

        const Sample read = JsonSerializer().Read<Sample>(JsonSerializer().Write(sample), "test");

        EXPECT_EQ(read.ratio, ratio);
        EXPECT_EQ(read.count, sample.count);
        // The entries are unique pointers to different objects, so comparing the vectors directly
        // would compare addresses and fail.
        EXPECT_TRUE(SameEntries(read.shapes, sample.shapes));
        EXPECT_EQ(read.weights, sample.weights);
    }
}

TEST(JsonSerializerDeathTest, RefusesToWriteAFloatThatJsonCannotHold) {
    for (const float ratio :
         {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        Sample sample;
        sample.ratio = ratio;
        // Google Test expects the death in debug builds only. With NDEBUG defined the statement is
        // simply run.
        EXPECT_DEBUG_DEATH(JsonSerializer().Write(sample), "a float that JSON cannot write");
    }
}

TEST(JsonSerializer, ReadsOverTheRecordListsByPositionAndMapsByKey) {
    Sample record;
    record.count = 1;
    record.label = "kept";
    record.swatches = {{Shade::Dark, 5}, {Shade::Light, 6}, {Shade::Deep, 7}};
    record.shades = {Shade::Deep};
    record.shapes.push_back(MakeShape<Circle>(1, 2));
    record.shapes.push_back(MakeShape<Shape>(3));
    record.shapes.push_back(MakeShape<Circle>(4, 5));
    record.weights = {{Shade::Light, 1}, {Shade::Dark, 2}};

    ASSERT_THAT(ProblemsOf(R"({"count":2,"swatches":[{"weight":9},{"shade":"Deep"}],)"
                           R"("shades":["Light","Dark"],)"
                           R"("shapes":[{"$type":"Test.Circle","size":8},{"$type":"Test.Circle"},)"
                           R"({"size":6}],"weights":{"Dark":5}})",
                           record),
                ElementsAre());

    EXPECT_EQ(record.count, 2);
    EXPECT_EQ(record.label, "kept");
    // Entry 0 gets weight 9 and keeps Dark, entry 1 becomes Deep and keeps 6, and entry 2, beyond
    // the end of the text's list, stays as it was.
    EXPECT_THAT(record.swatches, ElementsAre(Swatch{Shade::Dark, 9}, Swatch{Shade::Deep, 6},
                                             Swatch{Shade::Deep, 7}));
    // Entries that are plain values are overwritten by position: Light replaces Deep, and Dark is
    // appended.
    EXPECT_THAT(record.shades, ElementsAre(Shade::Light, Shade::Dark));
    std::vector<std::unique_ptr<Shape>> expectedShapes;
    expectedShapes.push_back(MakeShape<Circle>(8, 2)); // same class: read over
    expectedShapes.push_back(MakeShape<Circle>(0, 0)); // other class: a new entry
    expectedShapes.push_back(MakeShape<Shape>(6));     // no "$type": the declared class
    // The first Circle keeps its old radius 2 because its text gives a size alone. The second
    // stood where a Shape was, so nothing carries over and both of its fields are zero.
    EXPECT_TRUE(SameEntries(record.shapes, expectedShapes));
    // The text names Dark alone, so Dark becomes 5 and Light keeps its entry.
    EXPECT_THAT(record.weights, ElementsAre(Pair(Shade::Light, 1), Pair(Shade::Dark, 5)));
}

TEST(JsonSerializer, AppendsListEntriesBeyondTheRecordsFromNewEntries) {
    Sample record;
    record.swatches = {{Shade::Dark, 5}};

    ASSERT_THAT(ProblemsOf(R"({"swatches":[{},{"weight":3}]})", record), ElementsAre());

    // The empty object changes nothing in the existing entry. The second has no counterpart, so it
    // starts from a default Swatch and keeps Light while its weight becomes 3.
    EXPECT_THAT(record.swatches, ElementsAre(Swatch{Shade::Dark, 5}, Swatch{Shade::Light, 3}));
}

TEST(JsonSerializer, ReadsBothFormsOfAMap) {
    const std::string objectForm = R"({"weights":{"Deep":3,"Light":4}})";
    // The second key is given as the number 0, which stands for Light, so keys in this form may be
    // names or numbers.
    const std::string arrayForm = R"({"weights":[{"Key":"Deep","Value":3},{"Key":0,"Value":4}]})";

    for (const std::string& text : {objectForm, arrayForm}) {
        SCOPED_TRACE(text);
        Sample record;
        ASSERT_THAT(ProblemsOf(text, record), ElementsAre());
        EXPECT_THAT(record.weights, ElementsAre(Pair(Shade::Light, 4), Pair(Shade::Deep, 3)));
    }
}

// One row of the table below: a text with a single fault and the full message expected for it. The
// name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct ProblemCase {
    const char* name;
    const char* text;
    const char* problem;
};

class JsonSerializerProblem : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(JsonSerializerProblem, IsReportedWithItsPlace) {
    // The matcher wants exactly one problem, so a fault that sets off a second message fails the
    // test as well.
    EXPECT_THAT(ProblemsOf(GetParam().text), ElementsAre(GetParam().problem));
}

// Each message gives the source, the path to the value and the fault. Paths join members with dots
// and list positions in brackets from zero, as in "shapes[0].$type". Integers and enum numbers are
// quoted as written, so 1E0 stays 1E0 and is refused although its value is 1. Floats are quoted
// reformatted, so 1e39 becomes 1e+39. The integer limits are probed one step outside: 2147483648
// and -2147483649. In MapKeyGivenTwice, "Dark" and 1 are the same member, so the second pair is
// refused under the member's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonSerializerProblem,
    ::testing::Values(
        ProblemCase{"Fraction", R"({"count":5.0})",
                    "test: count: 5.0 is not a whole number written without a fraction or "
                    "exponent"},
        ProblemCase{"Exponent", R"({"count":1e2})",
                    "test: count: 1e2 is not a whole number written without a fraction or "
                    "exponent"},
        ProblemCase{"BeyondSixtyFourBits", R"({"main":{"weight":-99999999999999999999999}})",
                    "test: main.weight: -99999999999999999999999 is out of range for an "
                    "integer"},
        ProblemCase{"AboveTheIntegers", R"({"count":2147483648})",
                    "test: count: 2147483648 is out of range for an integer"},
        ProblemCase{"BelowTheIntegers", R"({"main":{"weight":-2147483649}})",
                    "test: main.weight: -2147483649 is out of range for an integer"},
        ProblemCase{"StringForInteger", R"({"count":"5"})",
                    "test: count: expected an integer, found a string"},
        ProblemCase{"NumberForBoolean", R"({"enabled":1})",
                    "test: enabled: expected true or false, found a number"},
        ProblemCase{"BooleanForNumber", R"({"ratio":true})",
                    "test: ratio: expected a number, found true"},
        ProblemCase{"FloatOutOfRange", R"({"ratio":1e39})",
                    "test: ratio: 1e+39 is out of range for a number"},
        ProblemCase{"FloatJustBeyondTheLargest", R"({"ratio":-3.4028236e38})",
                    "test: ratio: -3.4028236e+38 is out of range for a number"},
        ProblemCase{"NullForString", R"({"label":null})",
                    "test: label: expected a string, found null"},
        ProblemCase{"NameOfNoMember", R"({"shade":"Darker"})",
                    "test: shade: \"Darker\" is not a Shade"},
        ProblemCase{"NumberOfNoMember", R"({"shades":["Dark",2]})",
                    "test: shades[1]: 2 is not a Shade"},
        ProblemCase{"FractionForMember", R"({"shade":1.0})", "test: shade: 1.0 is not a Shade"},
        ProblemCase{"ExponentForMemberInAGrowingList", R"({"shades":[1E0,"Dark","Dark","Dark"]})",
                    "test: shades[0]: 1E0 is not a Shade"},
        ProblemCase{"ArrayForMember", R"({"shade":[]})",
                    "test: shade: expected a Shade, found an array"},
        ProblemCase{"ObjectForList", R"({"swatches":{}})",
                    "test: swatches: expected an array, found an object"},
        ProblemCase{"StringForRecord", R"({"swatches":["Dark"]})",
                    "test: swatches[0]: expected an object, found a string"},
        ProblemCase{"NullEntryWhereForbidden", R"({"shapes":[{},null]})",
                    "test: shapes[1]: expected an object, found null"},
        ProblemCase{"TypeNameNotAString", R"({"shapes":[{"$type":7}]})",
                    "test: shapes[0].$type: expected a type name, found a number"},
        ProblemCase{"UnknownTypeName", R"({"shapes":[{"$type":"Test.Square"}]})",
                    "test: shapes[0].$type: \"Test.Square\" is not a Shape"},
        ProblemCase{"MapKeyOfNoMember", R"({"weights":{"Dark":1,"Pale":2}})",
                    "test: weights.Pale: \"Pale\" is not a Shade"},
        ProblemCase{"MapValueOfWrongType", R"({"weights":{"Dark":true}})",
                    "test: weights.Dark: expected an integer, found true"},
        ProblemCase{"MapPairWithoutKey", R"({"weights":[{"Value":1}]})",
                    "test: weights[0]: \"Key\" is missing"},
        ProblemCase{"MapPairWithoutValue", R"({"weights":[{"Key":"Dark"}]})",
                    "test: weights[0]: \"Value\" is missing"},
        ProblemCase{"MapKeyGivenTwice",
                    R"({"weights":[{"Key":"Dark","Value":1},{"Key":1,"Value":2}]})",
                    "test: weights[1].Key: Dark is given twice"},
        ProblemCase{"MapOfWrongType", R"({"weights":3})",
                    "test: weights: expected an object or an array of \"Key\" and \"Value\" "
                    "objects, found a number"},
        ProblemCase{"DocumentNotAnObject", R"([{"count":1}])",
                    "test: expected an object, found an array"},
        ProblemCase{"DuplicateMember", R"({"count":1,"label":"","count":1})",
                    "test: count: duplicate member"},
        ProblemCase{"DuplicateMemberInAnEntry", R"({"swatches":[{},{"weight":1,"weight":1}]})",
                    "test: swatches[1].weight: duplicate member"},
        ProblemCase{"DuplicateUnknownMember", R"({"main":{"note":1,"note":2}})",
                    "test: main.note: duplicate member"}),
    [](const ::testing::TestParamInfo<ProblemCase>& param) { return param.param.name; });

TEST(JsonSerializer, IgnoresMembersItDoesNotKnow) {
    // Unknown members are placed at three levels: in the record, in a nested record and in a
    // polymorphic entry. Each has a known member beside it, which must still be read.
    Sample record;
    ASSERT_THAT(ProblemsOf(R"({"count":4,"colour":"red","main":{"weight":2,"extra":[1,2]},)"
                           R"("shapes":[{"$type":"Test.Circle","radius":3,"area":28.3}]})",
                           record),
                ElementsAre());

    EXPECT_EQ(record.count, 4);
    EXPECT_EQ(record.main.weight, 2);
    ASSERT_EQ(record.shapes.size(), 1u);
    // The text gives no size, so the new Circle keeps its default 0.
    EXPECT_TRUE(record.shapes[0]->Equals(*MakeShape<Circle>(0, 3)));
}

TEST(JsonSerializer, ReportsEveryProblemOfTheText) {
    // The duplicate comes first in the list although the faulty count stands before it in the
    // text. The remaining problems follow in field order, and "Pale" in the duplicated member is
    // not reported separately.
    EXPECT_THAT(ProblemsOf(R"({"count":1.5,"main":{"shade":"Pale","shade":"Dark"},)"
                           R"("swatches":[{"weight":"heavy"},{"shade":9}]})"),
                ElementsAre("test: main.shade: duplicate member",
                            "test: count: 1.5 is not a whole number written without a fraction "
                            "or exponent",
                            "test: swatches[0].weight: expected an integer, found a string",
                            "test: swatches[1].shade: 9 is not a Shade"));
}

TEST(JsonSerializer, ReadsAnObjectOfManyMembersAndStillFindsADuplicateAmongThem) {
    std::string members;
    // Comparing each of 50,000 names with all those before it would take about 1.25 billion
    // comparisons, so the duplicate check has to scale better than that for this test to stay
    // quick. Each member ends in a comma, ready for one more to be appended.
    for (int index = 0; index < 50'000; ++index) {
        members += "\"m" + std::to_string(index) + "\":0,";
    }
    Sample record;

    EXPECT_THAT(ProblemsOf("{" + members + R"("count":3})", record), ElementsAre());
    EXPECT_EQ(record.count, 3);
    // The repeated name is the first of them all and returns as the last, so the check must
    // remember names over the whole object.
    EXPECT_THAT(ProblemsOf("{" + members + R"("m0":1})"),
                ElementsAre("test: m0: duplicate member"));
}

TEST(JsonSerializer, RefusesTextNestedDeeperThanSixtyFourLevels) {
    // The document's object and `depth` - 1 arrays inside one another.
    const auto nested = [](std::size_t depth) {
        // The object itself is the first level, so the brackets number one less than the depth.
        // The depth must be at least 1, since the subtraction is unsigned.
        return R"({"note":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    // Refused where the 65th level opens: in the member's 63rd array.
    std::string place = "note";
    // The member's first array is at "note" itself and each further one adds "[0]". The 65th level
    // is the 64th array, which gives 63 additions.
    for (int array = 0; array < 63; ++array) {
        place += "[0]";
    }

    // Sixty-four levels are still accepted. The member is one the record does not know, so the
    // limit holds for skipped values too.
    EXPECT_THAT(ProblemsOf(nested(64)), ElementsAre());
    // Both depths give the same single problem, so reading stops at the first level too many. At
    // 100,000 levels, recursion without a limit could exhaust the stack.
    for (const std::size_t depth : {65u, 100'000u}) {
        SCOPED_TRACE(depth);
        EXPECT_THAT(ProblemsOf(nested(depth)),
                    ElementsAre("test: " + place + ": nested too deeply (more than 64 levels)"));
    }
}

TEST(JsonSerializer, ReportsTextThatIsNotJsonWithItsPosition) {
    // Positions count from 1. The first text has 11 characters and breaks off, so the fault is at
    // column 12, just past its end. In the second, a number may not go on after a leading 0, so
    // the 1 in column 10 of the second line is at fault.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"count":1,)", "line 1, column 12"},
        {"{\n\"count\":01}", "line 2, column 10"},
        {R"({} {})", "line 1, column 4"},
        {"", "line 1, column 1"},
    };
    for (const auto& [text, position] : cases) {
        SCOPED_TRACE(text);
        const std::vector<std::string> problems = ProblemsOf(text);
        ASSERT_EQ(problems.size(), 1u);
        // The check stops at the colon after the position, which leaves the parser's own
        // explanation free to vary.
        EXPECT_THAT(problems[0], HasSubstr("test: not JSON: parse error at " + position + ":"));
    }
}

} // namespace
} // namespace Tessel::Core
