/*
 * Checks the text that ToJson produces for the records in TestRecords.h, and that FromJson turns
 * such text back into an equal value. Fixed strings pin the field order and number format, while
 * round trips compare floats by bit pattern and doubles by value. Values with no JSON form must
 * raise JsonError. The last test checks that DeepCopy gives an equal record whose vector can
 * change without touching the source.
 */
#include "engine/json/Json.h"
#include "tests/engine/json/TestRecords.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <string>

using engine::FromJson;
using engine::JsonError;
using engine::ToJson;
using namespace jsontest;

namespace {

TEST(JsonWrite, EveryFieldIsWrittenInDeclarationOrder) {
    EXPECT_EQ(ToJson(CarPaint{}), R"({"R":0,"G":0,"B":0,"A":255,"Metallic":0})");
    // The adjacent raw strings join into one line of JSON. An enum is written as its number, a
    // byte vector as an array of numbers, a map as an object with quoted keys (7 becomes "7"), and
    // an empty map as {}.
    EXPECT_EQ(ToJson(CarData{}), R"({"Name":"Coupe","bestUsedTime":-1,"CanColor":true,"Mass":1200.5,"DriveType":1,)"
                                 R"("Paint":{"R":0,"G":0,"B":0,"A":255,"Metallic":0},)"
                                 R"("Wheels":[{"Radius":0.35,"Width":0.2},{"Radius":0.35,"Width":0.2},)"
                                 R"({"Radius":0.35,"Width":0.2},{"Radius":0.35,"Width":0.2}],)"
                                 R"("Decal":[1,2],"PaintBySlot":{"7":{"R":0,"G":0,"B":0,"A":255,"Metallic":0}},)"
                                 R"("Notes":{},"Counters":{"races":3}})");
}

TEST(JsonWrite, PrettyTextReadsBackTheSame) {
    CarData car;
    // Mixes a two-byte UTF-8 letter with a quote, a backslash and a newline, so both plain and
    // escaped characters make the trip. The n after \xa4 is not a hex digit, so the escape ends
    // there.
    car.Name = "Dr\xc3\xa4ngel \"\\\n";
    car.Paint = {10, 20, 30, 40, 50};
    car.Notes = {{-1, "x"}};
    const std::string text = ToJson(car, true);
    EXPECT_NE(text.find("\n  \"Name\""), std::string::npos) << text;
    EXPECT_EQ(FromJson<CarData>(text), car);
}

TEST(JsonWrite, FloatsAreWrittenShortAndReadBackBitExact) {
    struct Case {
        float value;
        const char* text;
    };
    // Whole values keep a ".0" and negative zero keeps its sign. 16777217 does not fit a float, so
    // the literal is already 16777216 before it is written.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1e-7f, "1e-07"},
        {3.4028235e38f, "3.4028235e+38"},
        {-0.0f, "-0.0"},
        {0.0f, "0.0"},
        {16777217.0f, "16777216.0"},
        {1.0f / 3.0f, "0.33333334"},
        {0.35f, "0.35"},
        {-1.5f, "-1.5"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        // Its shortest form, 7.038531e-26, read as a double rounds to the next float up;
        // it is written exactly instead.
        {7.038531e-26f, "7.038530691851209e-26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string json = ToJson(FloatBox{c.value});
        EXPECT_EQ(json, std::string("{\"Value\":") + c.text + "}");
        const float back = FromJson<FloatBox>(json).Value;
        // Comparing bits catches a lost sign on zero, which == would accept.
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(c.value));
    }
}

TEST(JsonWrite, FloatsRoundTripAcrossTheRange) {
    // A stride through every bit pattern: all exponents, both signs, normal and subnormal.
    for (uint64_t bits = 0; bits < (1ull << 32); bits += 65521) {
        // The counter is 64 bits wide so that it can pass 2^32 and end the loop; inside the loop
        // it still fits 32 bits, so the cast loses nothing.
        const float value = std::bit_cast<float>(static_cast<uint32_t>(bits));
        if (!std::isfinite(value)) continue;
        const float back = FromJson<FloatBox>(ToJson(FloatBox{value})).Value;
        ASSERT_EQ(std::bit_cast<uint32_t>(back), static_cast<uint32_t>(bits)) << value;
    }
}

TEST(JsonWrite, DoublesRoundTrip) {
    // Includes the largest finite double and the smallest subnormal one, 5e-324.
    for (double value : {0.1, 1.0 / 3.0, 1e-300, 1.7976931348623157e308, -2.5, 5e-324}) {
        SCOPED_TRACE(value);
        Scalars s;
        s.D = value;
        EXPECT_EQ(FromJson<Scalars>(ToJson(s)).D, value);
    }
}

TEST(JsonWrite, NonFiniteNumbersHaveNoJsonForm) {
    for (float value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity()}) {
        CarData car;
        // A wheel in the middle of the list makes the error path carry an index as well as field
        // names.
        car.Wheels[2].Radius = value;
        try {
            ToJson(car);
            ADD_FAILURE() << "no error for " << value;
        } catch (const JsonError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("CarData.Wheels[2].Radius: ")) << e.what();
        }
    }
    Scalars s;
    s.D = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(ToJson(s), JsonError);
}

TEST(JsonWrite, InvalidUtf8IsAnError) {
    CarData car;
    // The byte 0xff cannot occur in valid UTF-8.
    car.Name = "bad \xff byte";
    EXPECT_THROW(ToJson(car), JsonError);
}

TEST(JsonWrite, DeepCopyCopiesEveryField) {
    CarData car;
    car.Name = "Copy me";
    car.Mass = 0.1;
    car.DriveType = Drive::All;
    // One wheel replaces the four default ones, so a copy that kept the defaults would not compare
    // equal.
    car.Wheels = {Wheel{0.1f, 7.038531e-26f}};
    car.Decal = {9, 8, 7};
    car.PaintBySlot = {{1, CarPaint{1, 1, 1, 1, 1}}};
    car.Notes = {{-3, "n"}};
    car.Counters = {{"wins", 12}};
    CarData copy = engine::DeepCopy(car);
    EXPECT_EQ(copy, car);
    copy.Wheels[0].Radius = 2.0f;
    EXPECT_EQ(car.Wheels[0].Radius, 0.1f);
}

} // namespace
