/*
 * Checks how FromJson reads text into records, lists, maps and numbers, with ToJson and ToJsonTree
 * used to inspect the values or send them back. Reading merges: a missing key leaves a field as it
 * was, and so does null for some kinds of field. A value that does not fit raises a JsonError
 * whose message starts with the path to it. ErrorOf turns that error into a string, so the tests
 * can compare messages, often from tables of cases.
 */
#include "engine/json/Json.h"
#include "tests/engine/json/TestRecords.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using engine::FromJson;
using engine::JsonError;
using engine::ToJsonTree;
using namespace jsontest;

namespace {

// A value type with its own nlohmann-style JSON form, as the math types have.
struct Cell {
    int x = 0, y = 0;
    bool operator==(const Cell&) const = default;
};
// Found by argument-dependent lookup, so this pair has to stay in the same namespace as Cell. The
// result is a two-element array.
void to_json(nlohmann::json& j, const Cell& c) { j = {c.x, c.y}; }
void from_json(const nlohmann::json& j, Cell& c) {
    // The size check must come before the indexing below, because nlohmann does not define reading
    // past the end of a const array. The reader puts the path in front of this message and raises
    // it as a JsonError.
    if (!j.is_array() || j.size() != 2) throw std::runtime_error("expected [x, y]");
    c = {j[0].get<int>(), j[1].get<int>()};
}

struct Board {
    // Differs from a default Cell, which is 0, 0, so a test can tell whose default was kept.
    Cell Start{1, 1};
    std::vector<Cell> Path;
};
// Written output follows this order of fields, as the test of Board's text form expects.
ENGINE_JSON_RECORD(Board, Start, Path)

// The message of the JsonError `read` raises, or "" when it raises none.
template <class Read>
std::string ErrorOf(Read read) {
    // Another exception type is not caught here and fails the test that called this.
    try {
        read();
    } catch (const JsonError& e) {
        return e.what();
    }
    return "";
}

TEST(JsonRead, MissingKeysKeepTheirDefaults) {
    EXPECT_EQ(FromJson<CarData>("{}"), CarData{});

    // Defaults also apply inside nested values: Paint names R alone and keeps its A of 255, and
    // the single wheel sets Width but keeps its Radius of 0.35.
    const auto car = FromJson<CarData>(R"({"Paint": {"R": 10}, "Wheels": [{"Width": 0.5}]})");
    EXPECT_EQ(car.Paint.R, 10);
    EXPECT_EQ(car.Paint.A, 255);
    EXPECT_EQ(car.bestUsedTime, -1);
    EXPECT_TRUE(car.CanColor);
    ASSERT_EQ(car.Wheels.size(), 1u); // a list that is present replaces the default list
    EXPECT_EQ(car.Wheels[0].Radius, 0.35f);
    EXPECT_EQ(car.Wheels[0].Width, 0.5f);

    // Reading into an existing value keeps what the text does not mention.
    CarData into;
    into.Name = "Mine";
    into.Paint.G = 9;
    // Paint is present in the text, yet it is merged field by field and not replaced, so G stays
    // 9.
    FromJson(R"({"Paint": {"R": 1}})", into);
    EXPECT_EQ(into.Name, "Mine");
    EXPECT_EQ(into.Paint.G, 9);
    EXPECT_EQ(into.Paint.R, 1);
}

TEST(JsonRead, NullReadsAsAbsentForRecordsListsMapsAndStrings) {
    // Starts from values changed away from the defaults, so a null that reset one of these fields
    // would be noticed.
    CarData start;
    start.Name = "Kept";
    start.Paint.B = 4;
    start.Notes = {{1, "one"}};
    for (const char* field : {"Name", "Paint", "Wheels", "Decal", "PaintBySlot", "Notes", "Counters"}) {
        SCOPED_TRACE(field);
        // A fresh copy per field keeps the result of one null from hiding that of another.
        CarData car = start;
        FromJson(std::string("{\"") + field + "\": null}", car);
        EXPECT_EQ(car, start);
    }
    // A null element still takes its place in the list as a default record. If it were skipped,
    // element 0 would have an R of 1.
    EXPECT_EQ(FromJson<std::vector<CarPaint>>("[null, {\"R\": 1}]")[0], CarPaint{});

    // Numbers and booleans have no "absent" value: null there is a type error.
    EXPECT_EQ(ErrorOf([] { FromJson<CarData>(R"({"bestUsedTime": null})"); }),
              "CarData.bestUsedTime: expected integer, got null");
    EXPECT_EQ(ErrorOf([] { FromJson<CarData>(R"({"CanColor": null})"); }),
              "CarData.CanColor: expected boolean, got null");
}

TEST(JsonRead, UnknownKeysAreIgnored) {
    // One unknown key holds nested data and the other sits inside a known record; neither causes
    // an error.
    const auto car = FromJson<CarData>(R"({"Turbo": {"x": [1, 2]}, "Paint": {"R": 5, "Gloss": "high"}})");
    EXPECT_EQ(car.Paint.R, 5);
}

TEST(JsonRead, EnumsTravelAsTheirIntegerValue) {
    EXPECT_EQ(FromJson<CarData>(R"({"DriveType": 2})").DriveType, Drive::All);
    EXPECT_EQ(ToJsonTree(CarData{})["DriveType"], 1);
}

TEST(JsonRead, WrongTypesRaiseAnErrorNamingTheField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Paths are built from the record name, .field, [index] counted from 0, and ["key"] for maps.
    // Numbers are quoted by value, as in "got 3", while strings, booleans, arrays, objects and
    // null are named by type. DriveType is checked against the enum's int16 form, so 70000 is too
    // large even before asking whether such an enumerator exists.
    const Case cases[] = {
        {R"({"Wheels": [{}, {}, {"Radius": "big"}]})", "CarData.Wheels[2].Radius: expected number, got string"},
        {R"({"Wheels": {}})", "CarData.Wheels: expected array, got object"},
        {R"({"Wheels": [3]})", "CarData.Wheels[0]: expected object, got 3"},
        {R"({"Paint": [1]})", "CarData.Paint: expected object, got array"},
        {R"({"Paint": {"R": 300}})", "CarData.Paint.R: 300 is out of range for uint8"},
        {R"({"Paint": {"R": -1}})", "CarData.Paint.R: -1 is out of range for uint8"},
        {R"({"Paint": {"R": 1.5}})", "CarData.Paint.R: expected integer, got 1.5"},
        {R"({"CanColor": 1})", "CarData.CanColor: expected boolean, got 1"},
        {R"({"bestUsedTime": true})", "CarData.bestUsedTime: expected integer, got boolean"},
        {R"({"bestUsedTime": "3"})", "CarData.bestUsedTime: expected integer, got string"},
        {R"({"Name": 5})", "CarData.Name: expected string, got 5"},
        {R"({"Mass": "heavy"})", "CarData.Mass: expected number, got string"},
        {R"({"DriveType": 70000})", "CarData.DriveType: 70000 is out of range for int16"},
        {R"({"Decal": [1, 2, "x"]})", "CarData.Decal[2]: expected integer, got string"},
        {R"({"Decal": "AQI="})", "CarData.Decal: expected array, got string"},
        {R"({"PaintBySlot": {"3": {"G": 256}}})", R"(CarData.PaintBySlot["3"].G: 256 is out of range for uint8)"},
        {R"({"PaintBySlot": []})", "CarData.PaintBySlot: expected object, got array"},
        {R"({"Counters": {"races": "many"}})", R"(CarData.Counters["races"]: expected integer, got string)"},
        {R"([])", "CarData: expected object, got array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ErrorOf([&] { FromJson<CarData>(c.json); }), c.message);
    }
}

TEST(JsonRead, IntegerWidthsAcceptExactlyTheirRange) {
    struct Case {
        const char* key;
        // Kept as text, because several rows hold numbers that the field's own type cannot
        // represent.
        const char* text;
        bool fits;
    };
    // Rows sit on both sides of a limit, such as 255 and 256 for U8. The value
    // 18446744073709551616 is too large for a 64-bit integer and is parsed as floating point, so
    // the range check has to cover that form too. 2.5e2 is 250 and fits U8, while 2.56e2 is 256
    // and does not. 1e+39 fits a double but not a float, and is refused instead of becoming
    // infinity.
    const Case cases[] = {
        {"U8", "0", true},
        {"U8", "255", true},
        {"U8", "-1", false},
        {"U8", "256", false},
        {"U16", "65535", true},
        {"U16", "65536", false},
        {"U16", "-1", false},
        {"I16", "-32768", true},
        {"I16", "32767", true},
        {"I16", "-32769", false},
        {"I16", "32768", false},
        {"U32", "4294967295", true},
        {"U32", "4294967296", false},
        {"U32", "-1", false},
        {"I32", "-2147483648", true},
        {"I32", "2147483647", true},
        {"I32", "-2147483649", false},
        {"I32", "2147483648", false},
        {"U64", "18446744073709551615", true},
        {"U64", "18446744073709551616", false},
        {"U64", "-1", false},
        {"I64", "-9223372036854775808", true},
        {"I64", "9223372036854775807", true},
        {"I64", "9223372036854775808", false},
        {"I64", "-1e19", false},
        // Whole numbers written with a fraction or exponent still fit.
        {"I32", "3.0", true},
        {"U16", "1e3", true},
        {"U8", "2.5e2", true},
        {"U8", "2.56e2", false},
        {"F", "3.4028235e+38", true},
        {"F", "1e+39", false},
        {"F", "-1e+39", false},
        {"D", "1e+300", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        const std::string json = std::string("{\"") + c.key + "\": " + c.text + "}";
        if (c.fits) {
            // The comparison that follows is numeric across nlohmann's integer and floating kinds,
            // so a stored 3 equals the parsed 3.0.
            const auto value = FromJson<Scalars>(json);
            // Written back, the field holds the same number.
            EXPECT_EQ(ToJsonTree(value)[c.key], engine::ParseJson(c.text));
        } else {
            const std::string error = ErrorOf([&] { FromJson<Scalars>(json); });
            // The number and type in the message change from row to row, so the test looks at the
            // path and the phrase "out of range" alone.
            EXPECT_TRUE(error.starts_with(std::string("Scalars.") + c.key + ": ")) << error;
            EXPECT_NE(error.find("out of range"), std::string::npos) << error;
        }
    }
}

TEST(JsonRead, IntegerMapKeysAreDecimalStrings) {
    CarData car;
    car.PaintBySlot = {{3, CarPaint{1, 2, 3, 4, 5}}, {12, CarPaint{}}, {65535, CarPaint{}}};
    car.Notes = {{-5, "minus five"}, {0, "zero"}};
    const auto tree = ToJsonTree(car);
    EXPECT_EQ(tree["PaintBySlot"]["3"]["R"], 1);
    EXPECT_TRUE(tree["PaintBySlot"].contains("65535"));
    EXPECT_EQ(tree["Notes"]["-5"], "minus five");
    // Goes through text and back, so the keys must survive being written as strings and parsed
    // again.
    EXPECT_EQ(FromJson<CarData>(tree.dump()), car);

    // Spaces, a plus sign, a fraction and hex notation are refused. The last two are proper
    // decimal numbers just outside uint16, and they get the same message as the malformed ones.
    const char* badKeys[] = {"abc", "", " 3", "3 ", "+3", "1.5", "0x10", "-1", "65536"};
    for (const char* key : badKeys) {
        SCOPED_TRACE(key);
        const std::string json = std::string(R"({"PaintBySlot": {")") + key + R"(": {}}})";
        EXPECT_EQ(ErrorOf([&] { FromJson<CarData>(json); }),
                  std::string(R"(CarData.PaintBySlot[")") + key + R"("]: key is not a decimal uint16 number)");
    }
    // One above the int32 maximum of 2147483647. A minus sign is accepted for these signed keys,
    // as -5 shows above.
    EXPECT_EQ(ErrorOf([] { FromJson<CarData>(R"({"Notes": {"2147483648": "x"}})"); }),
              R"(CarData.Notes["2147483648"]: key is not a decimal int32 number)");
}

TEST(JsonRead, ByteListsAreArraysOfNumbers) {
    CarData car;
    // 127 and 128 lie on either side of the signed byte limit, so a byte handled as signed would
    // come out as -128.
    car.Decal = {0, 1, 127, 128, 255};
    EXPECT_EQ(ToJsonTree(car)["Decal"].dump(), "[0,1,127,128,255]");
    EXPECT_EQ(FromJson<CarData>(R"({"Decal": [0, 1, 127, 128, 255]})").Decal, car.Decal);
    EXPECT_EQ(FromJson<CarData>(R"({"Decal": []})").Decal, std::vector<uint8_t>{});
}

TEST(JsonRead, TopLevelArrays) {
    const auto wheels = FromJson<std::vector<Wheel>>(R"([{"Radius": 1}, {}])");
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0].Radius, 1.0f);
    EXPECT_EQ(wheels[1], Wheel{});
    // The output has no spaces, and floats use their short form: 0.2f widened to double would
    // print as 0.20000000298023224.
    EXPECT_EQ(engine::ToJson(wheels), R"([{"Radius":1.0,"Width":0.2},{"Radius":0.35,"Width":0.2}])");

    EXPECT_EQ(FromJson<std::vector<int32_t>>("[1, -2, 3]"), (std::vector<int32_t>{1, -2, 3}));
    EXPECT_EQ(engine::ToJson(std::vector<int32_t>{1, -2, 3}), "[1,-2,3]");
    // The escape is one character that becomes three bytes of UTF-8.
    EXPECT_EQ(FromJson<std::vector<std::string>>(R"(["a", "", "\u4e2d"])"),
              (std::vector<std::string>{"a", "", "\xe4\xb8\xad"}));
    EXPECT_EQ(engine::ToJson(std::vector<std::string>{"a", "\"q\""}), R"(["a","\"q\""])");

    // Without an outer record there is no name to begin with, so the path starts at the index.
    // When the path is empty, as in the next check, the message says "(top level)".
    EXPECT_EQ(ErrorOf([] { FromJson<std::vector<Wheel>>(R"([{}, {"Radius": []}])"); }),
              "[1].Radius: expected number, got array");
    EXPECT_EQ(ErrorOf([] { FromJson<std::vector<int32_t>>(R"({})"); }), "(top level): expected array, got object");
}

TEST(JsonRead, TypesWithTheirOwnJsonFormUseIt) {
    Board board;
    board.Path = {{2, 3}, {4, 5}};
    EXPECT_EQ(engine::ToJson(board), R"({"Start":[1,1],"Path":[[2,3],[4,5]]})");
    // Start is missing from the text, so it keeps the 1, 1 that Board gives it.
    const auto back = FromJson<Board>(R"({"Path": [[2, 3], [4, 5]]})");
    EXPECT_EQ(back.Start, (Cell{1, 1}));
    EXPECT_EQ(back.Path, board.Path);
    EXPECT_EQ(ErrorOf([] { FromJson<Board>(R"({"Path": [[1, 2], [3]]})"); }), "Board.Path[1]: expected [x, y]");
}

TEST(JsonRead, MalformedTextIsAParseError) {
    // The rows cover blank and cut-off text, a broken literal, text after a complete object,
    // single quotes, a bad escape and bytes that are not UTF-8. The row with trailing text needs
    // the parser to insist on the end of the input.
    const char* texts[] = {"",
                           "   ",
                           "{",
                           R"({"Name": })",
                           "[1, 2",
                           "nul",
                           R"({"Name": "x"} trailing)",
                           R"({'Name': 1})",
                           R"({"Name": "\x"})",
                           "\xff\xfe"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Looks for the phrase alone, since the remaining details differ with the input.
        EXPECT_NE(ErrorOf([&] { FromJson<CarData>(text); }).find("parse error"), std::string::npos);
    }
}

TEST(JsonRead, AFailedReadLeavesTheTargetUntouched) {
    CarData car;
    car.Name = "Before";
    // Name comes first and is valid, while 999 does not fit R. Writing fields straight into the
    // target would already have stored "After" when the error is raised, so the read must take
    // effect as a whole or not at all.
    EXPECT_THROW(FromJson(R"({"Name": "After", "Paint": {"R": 999}})", car), JsonError);
    EXPECT_EQ(car.Name, "Before");
}

} // namespace
