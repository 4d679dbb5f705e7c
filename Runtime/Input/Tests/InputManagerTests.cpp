#include "Runtime/Input/Tests/InputFixture.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <cmath>

using namespace Zemra;

namespace
{
enum DefaultAxisIndex
{
    kHorizontalKeys = 0,
    kVerticalKeys = 1,
    kMouseX = 6,
    kMouseScrollWheel = 8,
    kHorizontalJoystick = 9,
    kVerticalJoystick = 10,
};
} // namespace

TEST_F(InputTest, NewManagerHoldsTheDefaultAxes)
{
    const std::vector<InputAxis>& axes = m_Input->GetAxes();
    ASSERT_EQ(axes.size(), 18u);
    const char* names[] = {"Horizontal", "Vertical", "Fire1",
                           "Fire2",      "Fire3",    "Jump",
                           "Mouse X",    "Mouse Y",  "Mouse ScrollWheel",
                           "Horizontal", "Vertical", "Fire1",
                           "Fire2",      "Fire3",    "Jump",
                           "Submit",     "Submit",   "Cancel"};
    for (size_t i = 0; i < axes.size(); ++i)
    {
        EXPECT_EQ(axes[i].m_Name, names[i]) << i;
        EXPECT_EQ(axes[i].joyNum, 0) << i;
    }

    const InputAxis& horizontal = axes[kHorizontalKeys];
    EXPECT_EQ(horizontal.positiveButton, 275);
    EXPECT_EQ(horizontal.negativeButton, 276);
    EXPECT_EQ(horizontal.altPositiveButton, KeyNameToCode("d"));
    EXPECT_EQ(horizontal.altNegativeButton, KeyNameToCode("a"));
    EXPECT_EQ(horizontal.gravity, 3.0f);
    EXPECT_EQ(horizontal.sensitivity, 3.0f);
    EXPECT_TRUE(horizontal.snap);

    const InputAxis& fire1 = axes[2];
    EXPECT_EQ(fire1.positiveButton, 306);
    EXPECT_EQ(fire1.negativeButton, 0);
    EXPECT_EQ(fire1.altPositiveButton, 323);
    EXPECT_EQ(fire1.gravity, 1000.0f);

    EXPECT_EQ(axes[kMouseScrollWheel].type, kMouseMovement);
    EXPECT_EQ(axes[kMouseScrollWheel].axis, 2);
    EXPECT_EQ(axes[kMouseScrollWheel].dead, 0.0f);
    EXPECT_EQ(axes[kVerticalJoystick].type, kJoystickAxis);
    EXPECT_EQ(axes[kVerticalJoystick].dead, 0.19f);
    EXPECT_TRUE(axes[kVerticalJoystick].invert);
    EXPECT_EQ(axes[16].positiveButton, KeyNameToCode("enter"));
    EXPECT_EQ(axes[16].altPositiveButton, 32);
    EXPECT_EQ(axes[17].altPositiveButton, 331);

    EXPECT_TRUE(m_Input->GetMouseFromTouches());
    EXPECT_FALSE(m_Input->GetQuitRequested());
    EXPECT_EQ(m_Input->GetJoystickAxis(11, 19), 0.0f);
    m_Input->SetJoystickAxis(11, 19, 0.25f);
    EXPECT_EQ(m_Input->GetJoystickAxis(11, 19), 0.25f);
}

TEST_F(InputTest, KeyAxisRisesSnapsAndFallsBackWithGravity)
{
    // Horizontal: sensitivity 3, gravity 3, snap.
    Key("right", true);
    for (float expected : {0.3f, 0.6f, 0.9f, 1.0f, 1.0f})
    {
        Frame(0.1f);
        EXPECT_NEAR(m_Input->GetAxis("Horizontal"), expected, 1e-6f);
        EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), 1.0f);
        EndFrame();
    }

    // The opposite direction snaps to 0 first, then moves on from the next frame.
    Key("right", false);
    Key("left", true);
    Frame(0.1f);
    EXPECT_EQ(Axis(kHorizontalKeys).value, 0.0f);
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), -1.0f);
    EndFrame();
    Frame(0.1f);
    EXPECT_NEAR(Axis(kHorizontalKeys).value, -0.3f, 1e-6f);
    EndFrame();

    // Both directions: the value stays; the raw reading is 0.
    Key("d", true);
    Frame(0.1f);
    EXPECT_NEAR(Axis(kHorizontalKeys).value, -0.3f, 1e-6f);
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), 0.0f);
    EndFrame();

    // Nothing held: gravity brings it back and stops exactly at 0.
    Key("d", false);
    Key("left", false);
    Frame(0.05f);
    EXPECT_NEAR(Axis(kHorizontalKeys).value, -0.15f, 1e-6f);
    Frame(0.06f);
    EXPECT_EQ(Axis(kHorizontalKeys).value, 0.0f);
    Frame(0.06f);
    EXPECT_EQ(Axis(kHorizontalKeys).value, 0.0f);
}

TEST_F(InputTest, KeyAxisWithoutSnapAddsGravityWhileStillOnTheOtherSide)
{
    InputAxis& axis = Axis(kVerticalKeys);
    axis.snap = false;
    axis.value = -0.5f;
    Key("up", true);
    Frame(0.05f); // -0.5 + 0.15 is still below 0: gravity adds another 0.15
    EXPECT_NEAR(axis.value, -0.2f, 1e-6f);
    Frame(0.1f); // -0.2 + 0.3 passes 0: no gravity
    EXPECT_NEAR(axis.value, 0.1f, 1e-6f);
}

TEST_F(InputTest, ZeroTimeScaleStopsKeyAxesButNotSnapMouseOrJoystick)
{
    Key("right", true);
    Frame(0.1f);
    EndFrame();
    Frame(0.0f);
    EXPECT_NEAR(Axis(kHorizontalKeys).value, 0.3f, 1e-6f);
    Key("right", false);
    Key("left", true);
    Frame(0.0f);
    EXPECT_EQ(Axis(kHorizontalKeys).value, 0.0f);
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), -1.0f);

    m_Input->SetMouseDelta(Vector2f(10.0f, -20.0f));
    m_Input->SetJoystickAxis(1, 0, -1.0f);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Mouse Y"), -2.0f);
    EXPECT_EQ(m_Input->GetAxis("Horizontal"), -1.0f);
}

TEST_F(InputTest, KeyStatesWithinAndAcrossFrames)
{
    const int32_t space = 32;
    m_Input->SetKeyState(space, true);
    m_Input->SetKeyState(space, false);
    EXPECT_TRUE(m_Input->GetKey(space));
    EXPECT_TRUE(m_Input->GetKeyDown(space));
    EXPECT_TRUE(m_Input->GetKeyUp(space));
    EndFrame();
    EXPECT_FALSE(m_Input->GetKey(space));
    EXPECT_FALSE(m_Input->GetKeyDown(space));
    EXPECT_FALSE(m_Input->GetKeyUp(space));

    // Repeated downs while held do not repeat the down event.
    const int32_t mouse1 = kMouseButtonKeyCode + 1;
    m_Input->SetKeyState(mouse1, true);
    EndFrame();
    m_Input->SetKeyState(mouse1, true);
    EXPECT_TRUE(m_Input->GetKey(mouse1));
    EXPECT_FALSE(m_Input->GetKeyDown(mouse1));

    // An up for a key that is not held records nothing.
    m_Input->SetKeyState(569, false);
    EXPECT_FALSE(m_Input->GetKeyUp(569));

    // Codes outside 0..569 are ignored and read as false.
    for (int32_t code : {-1, 570, 1000})
    {
        m_Input->SetKeyState(code, true);
        EXPECT_FALSE(m_Input->GetKey(code));
        EXPECT_FALSE(m_Input->GetKeyDown(code));
        EXPECT_FALSE(m_Input->GetKeyUp(code));
    }
}

TEST_F(InputTest, NoKeyCodePressesNothing)
{
    // Code 0 fills the empty key slots of the default axes ("Fire1" has no negative key,
    // "Jump" only a positive one); pressing it must not press them.
    m_Input->SetKeyState(0, true);
    EXPECT_FALSE(m_Input->GetKey(0));
    EXPECT_FALSE(m_Input->GetKeyDown(0));
    for (const char* name : {"Fire1", "Jump", "Submit", "Cancel"})
        EXPECT_FALSE(m_Input->GetButtonDown(name)) << name;
    Frame(0.1f);
    for (const char* name : {"Fire1", "Horizontal", "Jump"})
    {
        EXPECT_EQ(m_Input->GetAxis(name), 0.0f) << name;
        EXPECT_EQ(m_Input->GetAxisRaw(name), 0.0f) << name;
    }
    m_Input->SetKeyState(0, false);
    EXPECT_FALSE(m_Input->GetKeyUp(0));
}

TEST_F(InputTest, ButtonDownOnAnyKeyOfAnyKeyAxisOfTheName)
{
    for (const char* key : {"left ctrl", "mouse 0", "joystick button 0"})
    {
        Key(key, true);
        EXPECT_TRUE(m_Input->GetButtonDown("Fire1")) << key;
        EndFrame();
        EXPECT_FALSE(m_Input->GetButtonDown("Fire1")) << key; // still held, not down
        Key(key, false);
        EndFrame();
    }
    Key("left alt", true);
    EXPECT_FALSE(m_Input->GetButtonDown("Fire1"));
    EXPECT_FALSE(m_Input->GetButtonDown("fire2")); // names are case-sensitive
    EXPECT_FALSE(m_Input->GetButtonDown("Mouse X"));
    EXPECT_TRUE(m_Input->GetButtonDown("Fire2"));
    EXPECT_EQ(m_Input->GetAxis("No Such Axis"), 0.0f);
    EXPECT_EQ(m_Input->GetAxisRaw("No Such Axis"), 0.0f);
}

TEST_F(InputTest, JoystickAxisDeadZoneSensitivityAndBounds)
{
    // Horizontal joystick axis: dead 0.19, sensitivity 1; Vertical the same, inverted.
    const struct
    {
        float input;
        float expected;
    } cases[] = {{0.1f, 0.0f},     {0.19f, 0.0f},  {-0.19f, 0.0f}, {0.595f, 0.5f},
                 {-0.595f, -0.5f}, {-1.0f, -1.0f}, {1.5f, 1.0f}};
    for (const auto& c : cases)
    {
        m_Input->SetJoystickAxis(1, 0, c.input);
        m_Input->SetJoystickAxis(1, 1, c.input);
        Frame(0.02f);
        EXPECT_NEAR(Axis(kHorizontalJoystick).value, c.expected, 1e-6f) << c.input;
        EXPECT_EQ(Axis(kHorizontalJoystick).rawValue, c.input);
        EXPECT_NEAR(Axis(kVerticalJoystick).value, -c.expected, 1e-6f) << c.input;
        EXPECT_EQ(m_Input->GetAxisRaw("Vertical"), Axis(kVerticalJoystick).value);
    }
}

TEST_F(InputTest, JoysticksCombineByLargestMagnitudeLowerNumberOnTies)
{
    m_Input->SetJoystickAxis(1, 0, 0.4f);
    m_Input->SetJoystickAxis(2, 0, -0.6f);
    m_Input->SetJoystickAxis(0, 5, 0.9f); // row 0 is rebuilt every frame
    Frame(0.02f);
    EXPECT_EQ(m_Input->GetJoystickAxis(0, 0), -0.6f);
    EXPECT_EQ(m_Input->GetJoystickAxis(0, 5), 0.0f);

    m_Input->SetJoystickAxis(1, 0, 0.5f);
    m_Input->SetJoystickAxis(2, 0, -0.5f);
    Frame(0.02f);
    EXPECT_EQ(m_Input->GetJoystickAxis(0, 0), 0.5f);

    // Rows and axes that do not exist are ignored and read as 0.
    for (auto [row, axis] : {std::pair{-1, 0}, {12, 0}, {1, -1}, {1, 20}})
    {
        m_Input->SetJoystickAxis(row, axis, 1.0f);
        EXPECT_EQ(m_Input->GetJoystickAxis(row, axis), 0.0f);
    }
}

TEST_F(InputTest, AxesOfOneNameAnswerTheStrongestEarlierOnTies)
{
    Axis(kHorizontalKeys).value = 0.3f;
    Axis(kHorizontalJoystick).value = -0.8f;
    EXPECT_EQ(m_Input->GetAxis("Horizontal"), -0.8f);
    Axis(kHorizontalKeys).value = 0.5f;
    Axis(kHorizontalJoystick).value = -0.5f;
    EXPECT_EQ(m_Input->GetAxis("Horizontal"), 0.5f);
}

TEST_F(InputTest, MouseAxesFollowTheMovementOfTheFrame)
{
    m_Input->SetMouseDelta(Vector2f(10.0f, 0.0f));
    m_Input->SetMouseScrollDelta(Vector2f(4.0f, -3.0f));
    Frame(0.02f);
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Mouse X"), 1.0f);
    EXPECT_EQ(m_Input->GetAxisRaw("Mouse X"), m_Input->GetAxis("Mouse X"));
    EXPECT_EQ(Axis(kMouseX).rawValue, 10.0f);
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Mouse ScrollWheel"), -0.3f);

    // Axis 3 is the horizontal scroll; any other value the vertical one.
    Axis(kMouseScrollWheel).axis = 3;
    Frame(0.02f);
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Mouse ScrollWheel"), 0.4f);
    Axis(kMouseScrollWheel).axis = 7;
    Frame(0.02f);
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Mouse ScrollWheel"), -0.3f);

    EndFrame();
    Frame(0.02f);
    EXPECT_EQ(m_Input->GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputTest, ResetsClearWhatTheyOwn)
{
    m_Input->SetKeyState(32, true);
    m_Input->SetJoystickAxis(3, 2, 0.7f);
    m_Input->SetMouseDelta(Vector2f(1.0f, 2.0f));
    m_Input->SetMousePosition(Vector2f(5.0f, 6.0f));
    m_Input->SetInputString("ab");
    m_Input->SetCompositionString("k");
    Axis(kHorizontalKeys).value = 0.4f;

    m_Input->ResetInputAfterFrame();
    EXPECT_TRUE(m_Input->GetKey(32));
    EXPECT_FALSE(m_Input->GetKeyDown(32));
    EXPECT_EQ(m_Input->GetInputString(), "");
    EXPECT_EQ(m_Input->GetMouseDelta(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(m_Input->GetJoystickAxis(3, 2), 0.7f);

    m_Input->CheckConsistency();
    EXPECT_FALSE(m_Input->GetKey(32));
    EXPECT_EQ(m_Input->GetJoystickAxis(3, 2), 0.0f);
    EXPECT_EQ(Axis(kHorizontalKeys).value, 0.0f);
    EXPECT_EQ(m_Input->GetMousePosition(), Vector2f(5.0f, 6.0f));
    EXPECT_EQ(m_Input->GetCompositionString(), "k");

    m_Input->GetAxes().resize(2);
    m_Input->Reset();
    EXPECT_EQ(m_Input->GetAxes().size(), 18u);
    EXPECT_EQ(m_Input->GetCompositionString(), "");
}

TEST_F(InputTest, RegisteredAndFoundInItsSlot)
{
    const ClassRecord* record = FindClassRecord(ClassID(InputManager));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "InputManager");
    EXPECT_EQ(GetSuperClassId(ClassID(InputManager)), ClassID(GlobalGameManager));
    EXPECT_EQ(GetInputManagerPtr(), m_Input);
    EXPECT_STREQ(m_Input->GetName(), "InputManager");
}

// ---------------------------------------------------------------------------------
// The serialized axis list

namespace
{
// One stored axis as the data files hold it, typed by hand from the layout.
void AppendAxis(ByteStreamBuilder& b, const char* name, const char* negative, const char* positive,
                const char* altNegative, const char* altPositive, float gravity, float dead,
                float sensitivity, bool snap, bool invert, int32_t type, int32_t axis, int32_t joyNum)
{
    b.String(name).String("").String("");
    b.String(negative).String(positive).String(altNegative).String(altPositive);
    b.F32(gravity).F32(dead).F32(sensitivity).Bool(snap).Bool(invert).Align4();
    b.I32(type).I32(axis).I32(joyNum);
}
} // namespace

TEST_F(InputTest, AxisListWritesTheDocumentedBytesAndReadsThemBack)
{
    std::vector<InputAxis>& axes = m_Input->GetAxes();
    axes.resize(2);
    axes[1] = InputAxis("Strafe");
    axes[1].descriptiveName = "go";
    axes[1].positiveButton = KeyNameToCode("joystick 3 button 7");
    axes[1].altNegativeButton = 65; // unnamed: stored as ""
    axes[1].type = kJoystickAxis;
    axes[1].axis = 4;
    axes[1].joyNum = 3;
    axes[1].invert = true;
    axes[1].value = 0.5f;

    ByteStreamBuilder expected;
    expected.I32(2);
    AppendAxis(expected, "Horizontal", "left", "right", "a", "d", 3, 0.001f, 3, true, false, 0, 0, 0);
    expected.String("Strafe").String("go").String("");
    expected.String("").String("joystick 3 button 7").String("").String("");
    expected.F32(0).F32(0.001f).F32(0.1f).Bool(false).Bool(true).Align4().I32(2).I32(4).I32(3);

    std::vector<uint8_t> bytes;
    WriteObjectToVector(*m_Input, bytes, 0);
    EXPECT_EQ(bytes, expected.Data());

    auto* loaded = static_cast<InputManager*>(Create(ClassID(InputManager)));
    ReadObjectFromVector(*loaded, bytes, 0);
    ASSERT_EQ(loaded->GetAxes().size(), 2u);
    const InputAxis& strafe = loaded->GetAxes()[1];
    EXPECT_EQ(strafe.m_Name, "Strafe");
    EXPECT_EQ(strafe.descriptiveName, "go");
    EXPECT_EQ(strafe.positiveButton, 330 + 20 * 3 + 7);
    EXPECT_EQ(strafe.altNegativeButton, 0);
    EXPECT_EQ(strafe.type, kJoystickAxis);
    EXPECT_EQ(strafe.axis, 4);
    EXPECT_EQ(strafe.joyNum, 3);
    EXPECT_TRUE(strafe.invert);
    EXPECT_EQ(strafe.value, 0.0f); // run-time values are not stored
    EXPECT_EQ(loaded->GetAxes()[0].negativeButton, 276);

    std::vector<uint8_t> again;
    WriteObjectToVector(*loaded, again, 0);
    EXPECT_EQ(again, bytes);
}

TEST_F(InputTest, StoredAxesReplaceTheListAndUnknownNamesBecomeNoKey)
{
    ByteStreamBuilder stored;
    stored.I32(3);
    AppendAxis(stored, "A", "", "Space", "", "", 1, 0.1f, 1, false, false, 0, 0, 0);
    AppendAxis(stored, "B", "left", "space", "", "", 1, 0.1f, 1, false, false, 0, 0, 0);
    AppendAxis(stored, "C", "", "", "", "", 0, 0.2f, 1, false, false, 7, 0, 0);
    ReadObjectFromVector(*m_Input, stored.Data(), 0);

    ASSERT_EQ(m_Input->GetAxes().size(), 3u);
    EXPECT_EQ(Axis(0).positiveButton, 0); // "Space" is not a key name
    EXPECT_EQ(Axis(1).positiveButton, 32);
    EXPECT_EQ(Axis(1).negativeButton, 276);
    EXPECT_EQ(Axis(2).type, 7);
    Frame(0.1f); // an axis of an unknown type is never updated
    EXPECT_EQ(Axis(2).value, 0.0f);
}

TEST_F(InputTest, AxisCountBeyondTheDataFailsTheReadWithoutAllocatingIt)
{
    ByteStreamBuilder stored;
    stored.I32(0x7fffffff);
    AppendAxis(stored, "Only", "", "space", "", "", 1, 0.1f, 1, false, false, 0, 0, 0);
    LogCapture log;
    ReadObjectFromVector(*m_Input, stored.Data(), 0);
    EXPECT_TRUE(log.Contains(LogModeError, "Error while reading serialized data."));
    EXPECT_TRUE(m_Input->GetAxes().empty());
}

TEST_F(InputTest, StoredDeadZoneOfOneOrMoreIsClampedBelowOne)
{
    for (float storedDead : {1.0f, 2.5f})
    {
        ByteStreamBuilder stored;
        stored.I32(1);
        AppendAxis(stored, "Stick", "", "", "", "", 0, storedDead, 1, false, false, kJoystickAxis, 0, 1);
        ReadObjectFromVector(*m_Input, stored.Data(), 0);
        ASSERT_EQ(m_Input->GetAxes().size(), 1u);
        EXPECT_LT(Axis(0).dead, 1.0f) << storedDead;

        // Full deflection gives the full value instead of 0 / 0; smaller readings stay 0.
        m_Input->SetJoystickAxis(1, 0, 1.0f);
        Frame(0.02f);
        EXPECT_EQ(m_Input->GetAxis("Stick"), 1.0f) << storedDead;
        m_Input->SetJoystickAxis(1, 0, -1.0f);
        Frame(0.02f);
        EXPECT_EQ(m_Input->GetAxis("Stick"), -1.0f) << storedDead;
        m_Input->SetJoystickAxis(1, 0, 0.9f);
        Frame(0.02f);
        EXPECT_EQ(m_Input->GetAxis("Stick"), 0.0f) << storedDead;
    }
}

TEST_F(InputTest, TypeTreeDescribesTheAxisLayout)
{
    TypeTree tree;
    BuildTypeTree(*m_Input, tree, 0);
    EXPECT_EQ(tree.m_Type, "InputManager");
    EXPECT_EQ(tree.m_Version, 2);
    ASSERT_EQ(tree.m_Children.size(), 1u);
    const TypeTree& axes = *tree.m_Children[0];
    EXPECT_EQ(axes.m_Name, "m_Axes");
    EXPECT_EQ(axes.m_Type, "vector");
    EXPECT_EQ(axes.m_MetaFlag & 0x800, 0x800);
    const TypeTree* data = FindChildByPath(tree, "m_Axes.Array.data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_Type, "InputAxis");
    EXPECT_EQ(data->m_Version, 3);

    const struct
    {
        const char* name;
        const char* type;
        int32_t byteSize;
    } fields[] = {
        {"m_Name", "string", -1},
        {"descriptiveName", "string", -1},
        {"descriptiveNegativeName", "string", -1},
        {"negativeButton", "string", -1},
        {"positiveButton", "string", -1},
        {"altNegativeButton", "string", -1},
        {"altPositiveButton", "string", -1},
        {"gravity", "float", 4},
        {"dead", "float", 4},
        {"sensitivity", "float", 4},
        {"snap", "bool", 1},
        {"invert", "bool", 1},
        {"type", "int", 4},
        {"axis", "int", 4},
        {"joyNum", "int", 4},
    };
    ASSERT_EQ(data->m_Children.size(), std::size(fields));
    for (size_t i = 0; i < std::size(fields); ++i)
    {
        const TypeTree& node = *data->m_Children[i];
        EXPECT_EQ(node.m_Name, fields[i].name);
        EXPECT_EQ(node.m_Type, fields[i].type) << fields[i].name;
        EXPECT_EQ(node.m_ByteSize, fields[i].byteSize) << fields[i].name;
    }
    EXPECT_EQ(data->m_Children[4]->m_MetaFlag & 0x800, 0x800);
    EXPECT_NE(data->m_Children[11]->m_MetaFlag & kAlignBytesFlag, 0); // alignment after "invert"
    EXPECT_EQ(data->m_Children[10]->m_MetaFlag & kAlignBytesFlag, 0);
}
