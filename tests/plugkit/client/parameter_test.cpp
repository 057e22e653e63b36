/*
 * Checks the parameter classes one behaviour at a time. It covers how each kind maps plain values
 * to the 0..1 normalised range and back and where it clamps, how values are printed and parsed as
 * text, and how edits, host values and listeners interact on a parameter owned by a TestClient.
 * Listener and host-command activity is compared as short codes recorded by RecordingListener and
 * RecordingHostCommand. The last test sets values from one thread while another thread adds and
 * removes listeners.
 */
#include "plugkit/client/parameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "testclient.h"

using namespace plugkit;
using plugkit_test::RecordingHostCommand;
using plugkit_test::RecordingListener;
using plugkit_test::TestClient;

namespace
{

const double kInf = std::numeric_limits<double>::infinity();

// Formats the parameter's current value into a 128-byte buffer.
std::string textOf(Parameter& p)
{
    char buf[128];
    p.toStringN(buf, sizeof buf);
    return buf;
}

// Formats the text the parameter would show at normalised value x, leaving its stored value as it
// is.
std::string textAt(Parameter& p, double x)
{
    char buf[128];
    p.stringFromNormalizedValue(x, buf, sizeof buf);
    return buf;
}

} // namespace

TEST(GainParameter, MapsDecibelsWithShapeTwo)
{
    GainParameter g(0, "Gain", 24.0, 0.0, 2.0);
    EXPECT_EQ(g.toNormalized(-kInf), 0.0);
    EXPECT_EQ(g.toNormalized(24.0), 1.0);
    // The arguments are a 24 dB maximum, a 0 dB default and shape 2. The normalised value is the
    // square root of the linear gain relative to the maximum: 10^(24/20) is about 15.85, 1/15.85
    // is about 0.0631, and its square root is about 0.2512.
    EXPECT_NEAR(g.toNormalized(0.0), std::sqrt(1.0 / std::pow(10.0, 24.0 / 20.0)), 1e-12);
    EXPECT_NEAR(g.toNormalized(0.0), 0.2512, 5e-5);
    EXPECT_EQ(g.fromNormalized(0.0), -kInf);
    EXPECT_NEAR(g.fromNormalized(1.0), 24.0, 1e-12);
    EXPECT_EQ(textAt(g, 0.0), "-inf");
    EXPECT_STREQ(g.label(), "dB");
    EXPECT_STREQ(g.displayFormat(), "%2.1f");
    EXPECT_EQ(g.minValue(), -kInf);

    // From the editor the clamp keeps minus infinity, which maps back to 0.
    g.setFromGUI(-kInf);
    EXPECT_EQ(g.value(), -kInf);
    EXPECT_EQ(g.getNormalized(), 0.0);
    EXPECT_EQ(textOf(g), "-inf");
}

TEST(FloatParameter, MappingsOfEachKind)
{
    LogFloatParameter log(0, "Freq", "hz", 300.0, 8200.0, 2200.0);
    // The log mapping is ln(v/min)/ln(max/min): ln(2200/300) = 1.992 and ln(8200/300) = 3.308,
    // giving about 0.6023. Values below the minimum map to 0.
    EXPECT_NEAR(log.getNormalizedDefault(), 0.6023, 5e-5);
    EXPECT_NEAR(log.fromNormalized(log.toNormalized(2200.0)), 2200.0, 1e-9);
    EXPECT_EQ(log.toNormalized(100.0), 0.0);
    EXPECT_NEAR(log.fromNormalized(2.0), 300.0 * (8200.0 / 300.0) * (8200.0 / 300.0), 1e-6)
        << "the logarithmic kind does not clamp on the way back";

    LinearFloatParameter lin(0, "Lin", "%", 0.0, 100.0, 20.0);
    // The linear kind clamps in both directions, so 150 gives 1 and normalised values of 1.5 or -1
    // give the range ends.
    EXPECT_DOUBLE_EQ(lin.toNormalized(25.0), 0.25);
    EXPECT_EQ(lin.toNormalized(150.0), 1.0);
    EXPECT_EQ(lin.fromNormalized(1.5), 100.0);
    EXPECT_EQ(lin.fromNormalized(-1.0), 0.0);

    PowFloatParameter pw(0, "Pow", "", 0.0, 100.0, 25.0, 2.0);
    // With shape 2 the normalised value is the square root of the linear fraction: 25/100 = 0.25
    // maps to 0.5, and the reverse clamps at the maximum.
    EXPECT_DOUBLE_EQ(pw.toNormalized(25.0), 0.5);
    EXPECT_DOUBLE_EQ(pw.fromNormalized(0.5), 25.0);
    EXPECT_EQ(pw.fromNormalized(2.0), 100.0);

    LogFloatParameterEx lx(0, "LogEx", "", 0.0, 99.0, 9.0, 2.0, 1.0);
    // t = ln(10) / ln(100) = 0.5, normalised = 0.5^(1/2)
    EXPECT_NEAR(lx.toNormalized(9.0), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(lx.fromNormalized(std::sqrt(0.5)), 9.0, 1e-9);
    // Unlike LogFloatParameter, this kind clamps an out-of-range normalised value to the maximum.
    EXPECT_EQ(lx.fromNormalized(5.0), 99.0);
}

TEST(FloatParameter, SetFromHostStoresTheMappingUnclampedAndGUIClamps)
{
    LogFloatParameter log(0, "Freq", "hz", 300.0, 8200.0, 2200.0);
    // A host value of 1.1 goes through the mapping without a clamp and lands above 8200. The
    // editor setters clamp both plain and normalised input into 300..8200.
    log.setFromHost(1.1);
    EXPECT_GT(log.value(), 8200.0);
    log.setFromGUI(9000.0);
    EXPECT_EQ(log.value(), 8200.0);
    log.setFromGUINormalized(-3.0);
    EXPECT_DOUBLE_EQ(log.value(), 300.0);
    EXPECT_EQ(log.valueAtomic(), log.value());
}

TEST(FloatParameter, DisplayFormatAndPrecision)
{
    LinearFloatParameter lin(0, "Lin", "%", 0.0, 100.0, 20.0);
    // Two decimals is the default precision. A 3-byte buffer keeps only the first two characters
    // of "20.00" plus the terminator.
    EXPECT_EQ(textOf(lin), "20.00");
    lin.setDecimalPrecision(0);
    EXPECT_EQ(textOf(lin), "20");
    lin.setDecimalPrecision(3);
    EXPECT_EQ(textAt(lin, 0.5), "50.000");
    char tiny[3] = {'x', 'x', 'x'};
    lin.toStringN(tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "20");
}

// A value whose text rounds to zero prints without a sign, in the value's own text and in
// the text at a normalised value alike; any other negative text keeps its sign.
TEST(FloatParameter, TextThatReadsZeroHasNoSign)
{
    struct Case
    {
        double value;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {-1e-15, 1, "0.0"},  {-0.0, 2, "0.00"},   {-0.004, 2, "0.00"}, {-0.3, 0, "0"},
        {-0.005, 3, "-0.005"}, {-0.06, 1, "-0.1"}, {-1e-15, 9, "0.000000000"},
        {-1e-300, 2, "0.00"}, {-12.0, 2, "-12.00"},
        {-1e30, 2, "-1000000000000000019884624838656.00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The range of ±1e300 keeps the GUI clamp from changing any case value, so only the
        // formatting is under test.
        LinearFloatParameter lin(0, "Lin", "", -1e300, 1e300, 0.0);
        lin.setDecimalPrecision(c.digits);
        lin.setFromGUI(c.value);
        EXPECT_EQ(textOf(lin), c.text);
    }

    // Through the host's single-precision value 0 dB comes back a hair below 0.
    GainParameter g(0, "Output gain", 12.0, 0.0, 2.0);
    // Rounding the default through float drops it just under its double value, so the gain reads
    // slightly below 0 dB.
    const double x = double(float(g.getNormalizedDefault()));
    ASSERT_LT(g.fromNormalized(x), 0.0);
    EXPECT_EQ(textAt(g, x), "0.0");
    g.setFromHost(x);
    EXPECT_EQ(textOf(g), "0.0");

    // A cut text is judged whole: "-0.5" cut to two characters stays "-0".
    LinearFloatParameter half(0, "Half", "", -1.0, 1.0, -0.5);
    char cut[3];
    half.setDecimalPrecision(1);
    half.toStringN(cut, sizeof cut);
    EXPECT_STREQ(cut, "-0");
}

TEST(IntegerParameter, RoundsHalfAwayFromZeroAndClamps)
{
    // Both parameters span 0..3. A normalised 0.5 gives 1.5, which rounds to 2, and 0.49 gives
    // 1.47, which rounds to 1. NaN yields the minimum, and far-out inputs clamp to the ends.
    IntegerParameter i(0, "Int", "", 0, 3, 0);
    const char* labels[] = {"a", "b", "c", "d"};
    EnumParameter e(1, "Enum", labels, 4, 0);
    for (IntegerParameter* p : {&i, static_cast<IntegerParameter*>(&e)})
    {
        EXPECT_EQ(p->fromNormalized(0.5), 2) << p->name();
        EXPECT_EQ(p->fromNormalized(0.49), 1) << p->name();
        EXPECT_EQ(p->fromNormalized(7.0), 3);
        EXPECT_EQ(p->fromNormalized(-7.0), 0);
        EXPECT_EQ(p->fromNormalized(std::nan("")), 0) << "NaN gives the minimum";
        EXPECT_EQ(p->fromNormalized(1e300), 3);
    }
    IntegerParameter neg(0, "Neg", "", -10, 10, 0);
    // On -10..10, 0.475 * 20 - 10 = -0.5, which rounds away from zero to -1.
    EXPECT_EQ(neg.fromNormalized(0.475), -1) << "-0.5 rounds away from zero";
    EXPECT_EQ(textAt(neg, 0.0), "-10");

    // A default of 9 outside 0..3 is clamped to 3 at construction, and that clamped default is
    // also the starting value.
    IntegerParameter clampedDefault(0, "D", "", 0, 3, 9);
    EXPECT_EQ(clampedDefault.defaultValue(), 3);
    EXPECT_EQ(clampedDefault.value(), 3);
    clampedDefault.setFromGUI(-4);
    EXPECT_EQ(clampedDefault.value(), 0);
}

TEST(ParameterParsing, BoolAcceptsExactlyYesAndNo)
{
    BoolParameter b(0, "B", false);
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"yes", true, 1.0}, {"no", true, 0.0}, {"Yes", false, 0}, {" yes", false, 0},
        {"1", false, 0},    {"yes ", false, 0}, {"", false, 0},
    };
    for (const Case& c : cases)
    {
        double x = -1.0;
        // Only the exact lowercase words parse, so case, surrounding spaces, digits and empty text
        // all fail and leave NaN in the output.
        EXPECT_EQ(b.normalizedValueFromString(c.text, &x), c.ok) << '"' << c.text << '"';
        if (c.ok)
        {
            EXPECT_EQ(x, c.value) << c.text;
        }
        else
        {
            EXPECT_TRUE(std::isnan(x)) << "a failed parse leaves NaN";
        }
    }
    // The text reads "yes" from a normalised 0.5 upward; NaN reads "no".
    EXPECT_EQ(textAt(b, 0.5), "yes");
    EXPECT_EQ(textAt(b, 0.4999), "no");
    EXPECT_EQ(textAt(b, std::nan("")), "no");
}

TEST(ParameterParsing, EnumLabelsAreCaseSensitive)
{
    const char* labels[] = {"RAW_X0", "BURN_x2", "WARM_x4", "AIR_x8"};
    EnumParameter e(0, "Texture", labels, 4, 2);
    double x = -1;
    EXPECT_TRUE(e.normalizedValueFromString("WARM_x4", &x));
    // Four labels with default index 2 map index i to i/3, so "WARM_x4" gives 2/3. Matching is
    // exact and whole-word.
    EXPECT_DOUBLE_EQ(x, 2.0 / 3.0);
    EXPECT_EQ(e.fromNormalized(x), 2);
    EXPECT_FALSE(e.normalizedValueFromString("warm_x4", &x));
    EXPECT_TRUE(std::isnan(x));
    EXPECT_FALSE(e.normalizedValueFromString("WARM_x", &x));
    EXPECT_FALSE(e.normalizedValueFromString("WARM_x40", &x));
    EXPECT_EQ(textAt(e, 1.0), "AIR_x8");

    char small[4];
    e.toStringN(small, sizeof small);
    // A 4-byte buffer holds three characters of the label and the terminator. A size of 0 writes
    // nothing at all.
    EXPECT_STREQ(small, "WAR");
    char untouched[1] = {'z'};
    e.toStringN(untouched, 0);
    EXPECT_EQ(untouched[0], 'z');
}

TEST(ParameterParsing, IntegerTextRules)
{
    // Text is read as a C integer with base prefixes and leading whitespace, and trailing text is
    // ignored. The result maps as (v + 100)/200: -16 gives 0.42, 7 gives 0.535, 0 gives 0.5 and 31
    // gives 0.655.
    IntegerParameter p(0, "Int", "", -100, 100, 0);
    struct Case
    {
        std::string text;
        bool ok;
        double normalized;
    } cases[] = {
        {"  -0x10", true, 0.42},            // -16
        {"+7 apples", true, 0.535},          // 7
        {"letters", true, 0.5},              // no digits: 0
        {"\t\n\f\r 0X1f", true, 0.655},      // 31
        {"99999999999", true, 1.0},          // clamped to the 32-bit range, then to 1
        {std::string(127, '1'), true, 1.0},  // 127 bytes is still short enough
        {std::string(128, '1'), false, 0.0}, // 128 bytes fails
    };
    for (const Case& c : cases)
    {
        double x = -1;
        EXPECT_EQ(p.normalizedValueFromString(c.text.c_str(), &x), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_NEAR(x, c.normalized, 1e-12) << c.text;
        }
    }
}

TEST(ParameterParsing, FloatTextRules)
{
    // Text is read as a C floating-point number and clamped into 0..1000, then divided by 1000:
    // "1e2abc" gives 100 and so 0.1, the hex float 0x1p4 is 16 and gives 0.016, and -5 clamps to
    // 0. Text of 128 bytes or more fails and leaves NaN.
    LinearFloatParameter p(0, "Lin", "", 0.0, 1000.0, 0.0);
    struct Case
    {
        std::string text;
        bool ok;
        double normalized;
    } cases[] = {
        {"1e2abc", true, 0.1},
        {"", true, 0.0},
        {" 0x1p4", true, 0.016},
        {"-5", true, 0.0},
        {"inf", true, 1.0},
        {std::string(127, '2'), true, 1.0},
        {std::string(128, '2'), false, 0.0},
    };
    for (const Case& c : cases)
    {
        double x = -1;
        EXPECT_EQ(p.normalizedValueFromString(c.text.c_str(), &x), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_NEAR(x, c.normalized, 1e-12) << c.text;
        }
        else
        {
            EXPECT_TRUE(std::isnan(x)) << "a failed parse leaves NaN";
        }
    }
    GainParameter g(0, "Gain", 24.0, 0.0, 2.0);
    double x = -1;
    // For the gain kind, "-inf" parses to the floor, which is normalised 0.
    EXPECT_TRUE(g.normalizedValueFromString("-inf", &x));
    EXPECT_EQ(x, 0.0);
}

// A parameter owned by a client with a recording host command.
class ParameterEditTest : public ::testing::Test
{
protected:
    // Registering the recording host command makes the parameters' edit calls reach host.calls.
    ParameterEditTest() { client.setHostCommand(&host); }
    TestClient client;
    RecordingHostCommand host;
    std::vector<std::string> log;
};

// Log codes B, C and E mark begin-edit, change and end-edit for the listener with id 1. Host codes
// 'b', 'a' and 'e' mark begin, a changed value and end.
TEST_F(ParameterEditTest, HostValueIsRefusedWhileAnEditIsOpen)
{
    auto* p = parameterCast<LinearFloatParameter>(client.param(0));
    ASSERT_NE(p, nullptr);
    RecordingListener l(&log, 1);
    p->addListener(&l);

    p->beginParamEdit();
    EXPECT_TRUE(p->isEditing());
    // While the edit is open, the host value is dropped: the value stays at 2.0 and no listener
    // hears of it.
    p->setFromHost(0.9);
    EXPECT_EQ(p->value(), 2.0);
    EXPECT_EQ(log, (std::vector<std::string>{"B1"})) << "a refused value notifies nobody";
    p->setFromGUI(5.0);
    p->endParamEdit();
    EXPECT_FALSE(p->isEditing());

    // After the edit ends, the host value is stored: 0.9 of 0..10 gives 9.0. It notifies the
    // listener but sends nothing back to the host, which is why only three host calls exist.
    p->setFromHost(0.9);
    EXPECT_DOUBLE_EQ(p->value(), 9.0);
    EXPECT_EQ(log, (std::vector<std::string>{"B1", "C1", "E1", "C1"}));

    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[0].what, 'b');
    EXPECT_EQ(host.calls[1].what, 'a');
    EXPECT_EQ(host.calls[1].value, 0.5f);
    EXPECT_EQ(host.calls[2].what, 'e');
    for (const auto& c : host.calls)
        EXPECT_EQ(c.index, 0);
    p->removeListener(&l);
}

TEST_F(ParameterEditTest, NestedEditsStayOpenUntilTheLastEnd)
{
    // Edits nest as a count, so after one of two ends the host value is still refused and the
    // parameter keeps 1. Only after the last end does 1.0 map to the maximum 3.
    Parameter* p = client.param(2);
    p->beginParamEdit();
    p->beginParamEdit();
    p->endParamEdit();
    p->setFromHost(1.0);
    EXPECT_EQ(static_cast<IntegerParameter*>(p)->value(), 1);
    p->endParamEdit();
    p->setFromHost(1.0);
    EXPECT_EQ(static_cast<IntegerParameter*>(p)->value(), 3);
}

TEST_F(ParameterEditTest, GUISettersReportTheNormalisedValue)
{
    auto* b = parameterCast<BoolParameter>(client.param(1));
    auto* i = parameterCast<IntegerParameter>(client.param(2));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(i, nullptr);
    b->setFromGUI(false);
    // 0.5 of 0..3 rounds to 2. The host is told 2/3, the normalised form of the stored value,
    // rather than the 0.5 that was passed in.
    i->setFromGUINormalized(0.5);
    EXPECT_FALSE(b->value());
    EXPECT_EQ(i->value(), 2);
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].value, 0.0f);
    EXPECT_EQ(host.calls[1].index, 2);
    EXPECT_FLOAT_EQ(host.calls[1].value, 2.0f / 3.0f);
}

// A plain value set on the host's behalf lands where the editor's setter puts it (clamped the
// same way) but reaches only the listeners; while an edit is open it is refused.
TEST_F(ParameterEditTest, PlainHostSettersStoreLikeTheGUIAndTellOnlyListeners)
{
    auto* f = parameterCast<FloatParameter>(client.param(0)); // 0 .. 10
    auto* b = parameterCast<BoolParameter>(client.param(1));
    auto* i = parameterCast<IntegerParameter>(client.param(2)); // 0 .. 3
    ASSERT_NE(f, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(i, nullptr);
    struct Case
    {
        double floatIn, floatOut;
        int intIn, intOut;
        bool boolIn;
    };
    // Each row gives the input and the expected stored value for the float (0..10) and integer
    // (0..3) parameters. Out-of-range inputs clamp to the nearer end.
    const Case cases[] = {
        {7.25, 7.25, 2, 2, false}, {12.5, 10.0, 5, 3, true}, {-1.0, 0.0, -2, 0, false},
        {std::nan(""), 0.0, 3, 3, true}, // NaN clamps to the minimum, as from the editor
    };
    RecordingListener lf(&log, 0), lb(&log, 1), li(&log, 2);
    f->addListener(&lf);
    b->addListener(&lb);
    i->addListener(&li);
    for (const Case& c : cases)
    {
        log.clear();
        f->setPlainFromHost(c.floatIn);
        b->setPlainFromHost(c.boolIn);
        i->setPlainFromHost(c.intIn);
        EXPECT_EQ(f->value(), c.floatOut) << c.floatIn;
        EXPECT_EQ(b->value(), c.boolIn);
        EXPECT_EQ(i->value(), c.intOut) << c.intIn;
        EXPECT_EQ(log, (std::vector<std::string>{"C0", "C1", "C2"}));
    }
    EXPECT_TRUE(host.calls.empty()) << "nothing goes back to the host";

    // Refused while the editor edits; the editor's setter stores the same plain values.
    for (Parameter* p : {client.param(0), client.param(1), client.param(2)})
        p->beginParamEdit();
    log.clear();
    // While every parameter is editing, these calls change nothing: the values remain those of the
    // last case row, and no listener fires.
    f->setPlainFromHost(1.0);
    b->setPlainFromHost(false);
    i->setPlainFromHost(0);
    EXPECT_EQ(f->value(), 0.0);
    EXPECT_TRUE(b->value());
    EXPECT_EQ(i->value(), 3);
    EXPECT_TRUE(log.empty());
    for (const Case& c : cases)
    {
        // The editor's own setters still work during the edit and clamp exactly as
        // setPlainFromHost did.
        f->setFromGUI(c.floatIn);
        i->setFromGUI(c.intIn);
        EXPECT_EQ(f->value(), c.floatOut) << c.floatIn;
        EXPECT_EQ(i->value(), c.intOut) << c.intIn;
    }
    for (Parameter* p : {client.param(0), client.param(1), client.param(2)})
        p->endParamEdit();
    f->removeListener(&lf);
    b->removeListener(&lb);
    i->removeListener(&li);
}

// Removing b moves c into b's slot, so notifications go to a then c. Removing a listener that was
// never added changes nothing. The log codes C, H and h mark change, hover start and hover end.
TEST(ParameterListeners, RemovingTheMiddleOfThreeMovesTheLastIntoItsPlace)
{
    BoolParameter p(0, "B", false);
    std::vector<std::string> log;
    RecordingListener a(&log, 1), b(&log, 2), c(&log, 3), absent(&log, 9);
    p.addListener(&a);
    p.addListener(&b);
    p.addListener(&c);
    p.removeListener(&b);
    p.removeListener(&absent);
    p.setFromHost(1.0);
    p.beginParamHover();
    p.endParamHover();
    EXPECT_EQ(log, (std::vector<std::string>{"C1", "C3", "H1", "H3", "h1", "h3"}));
    p.removeListener(&a);
    p.removeListener(&c);
}

TEST(ParameterKinds, KindTagsTellTheExactClass)
{
    const char* labels[] = {"x"};
    BoolParameter b(0, "B", false);
    EnumParameter e(0, "E", labels, 1, 0);
    GainParameter g(0, "G", 0.0, 0.0, 2.0);
    // parameterCast succeeds for the exact class and for a base it derives from: Enum casts to
    // IntegerParameter and Gain to FloatParameter. A sibling or more derived class gives nullptr.
    EXPECT_EQ(e.kind(), ParameterKind::Enum);
    EXPECT_NE(parameterCast<IntegerParameter>(&e), nullptr);
    EXPECT_EQ(parameterCast<IntegerParameter>(&b), nullptr);
    EXPECT_NE(parameterCast<FloatParameter>(&g), nullptr);
    EXPECT_EQ(parameterCast<LinearFloatParameter>(&g), nullptr);
    EXPECT_TRUE(b.isDiscrete());
    EXPECT_TRUE(e.isDiscrete());
    EXPECT_FALSE(g.isDiscrete());
    // A one-entry enumeration maps its only entry to 0, not NaN.
    EXPECT_EQ(e.getNormalized(), 0.0);
    double x = -1;
    EXPECT_TRUE(e.normalizedValueFromString("x", &x));
    EXPECT_EQ(x, 0.0);
    EXPECT_TRUE(b.isAutomatable());
    // nonAutomatable clears the flag and returns the parameter itself.
    EXPECT_EQ(b.nonAutomatable(), &b);
    EXPECT_FALSE(b.isAutomatable());
}

namespace
{

// The count is atomic because the audio thread's notifications increment it while the main thread
// reads it afterwards.
struct CountingListener : IParameterListener
{
    std::atomic<int> changes{0};
    void onParameterChanged(Parameter*) override { changes.fetch_add(1, std::memory_order_relaxed); }
    void onBeginParameterEdit(Parameter*) override {}
    void onEndParameterEdit(Parameter*) override {}
    void onBeginParameterHover(Parameter*) override {}
    void onEndParameterHover(Parameter*) override {}
};

} // namespace

// The audio thread notifies while the editor thread adds and removes listeners.
TEST(ParameterListenersConcurrent, HostChangesWhileListenersComeAndGo)
{
    LinearFloatParameter p(0, "Lin", "", 0.0, 1.0, 0.0);
    CountingListener resident;
    p.addListener(&resident);
    std::atomic<bool> stop{false};
    std::atomic<int> notifications{0};

    // Counts its setFromHost calls. Every value it sets lies in 0..0.99, so any value read back
    // outside the range 0..1 would show a torn or mismatched store.
    std::thread audio([&] {
        int n = 0;
        while (!stop.load(std::memory_order_relaxed))
        {
            p.setFromHost((n++ % 100) / 100.0);
            double v = p.valueAtomic();
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
        }
        notifications = n;
    });
    // Adds and removes four listeners 2000 times while the resident listener stays registered
    // throughout.
    std::thread editor([&] {
        CountingListener transient[4];
        for (int round = 0; round < 2000; ++round)
        {
            for (auto& l : transient)
                p.addListener(&l);
            for (auto& l : transient)
                p.removeListener(&l);
        }
    });
    editor.join();
    stop = true;
    audio.join();
    // The resident listener must be notified exactly once for each setFromHost call, none lost or
    // doubled by the churn of other listeners.
    EXPECT_EQ(resident.changes.load(), notifications.load())
        << "the resident listener saw every change";
    p.removeListener(&resident);
}
