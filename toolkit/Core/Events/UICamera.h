#pragma once
// The toolkit's event system: a behaviour on each camera that draws widgets (or world objects
// that react to touches). The enabled one of highest camera depth (the event handler) reads
// the frame's touches, the mouse, keys and a controller once a frame, finds the object under
// each pointer by casting rays through the event cameras (highest depth first) into the
// scene's colliders, and tells objects what happened by sending named messages ("OnPress",
// "OnClick", "OnDrag", ...) to their game objects. Selection changes asked for during a frame
// take effect at the end of that frame.
//
// Messages (argument): "OnHover"(bool), "OnPress"(bool), "OnSelect"(bool), "OnClick",
// "OnDoubleClick", "OnDragStart", "OnDrag"(Vector2), "OnDragOver"(GameObject), "OnDragOut"
// (GameObject), "OnDragEnd", "OnDrop"(GameObject), "OnScroll"(float), "OnKey"(KeyCode),
// "OnTooltip"(bool). Receivers read the shared state below (currentTouch, currentCamera,
// currentScheme, hoveredObject, selectedObject, ...) while they handle one.
//
// Times are unscaled seconds (RealTime), positions and thresholds screen pixels (origin at the
// bottom left). Main thread only.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "toolkit/Core/Events/MulticastCallback.h"
#include "toolkit/Core/Tools/BetterList.h"

#include <cstdint>

namespace ZemraEngine
{
class Rigidbody2D;
}

class UICamera : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UICamera, ZemraEngine::MonoBehaviour)
public:
    // How a camera finds the object under a point: 3D rays into 3D colliders or a point on
    // the plane z = 0 tested against 2D colliders; the nearest collider (World) or the
    // top-most visible widget (UI).
    enum class EventType : int32_t
    {
        World_3D = 0,
        UI_3D = 1,
        World_2D = 2,
        UI_2D = 3,
    };
    // The kind of input behind the current event.
    enum class ControlScheme : int32_t
    {
        Mouse = 0,
        Touch = 1,
        Controller = 2,
    };
    // Whether releasing a press may still click: never, always, or while the pointer has not
    // moved beyond the click threshold.
    enum class ClickNotification : int32_t
    {
        None = 0,
        Always = 1,
        BasedOnDelta = 2,
    };

    // One pointer: a finger, a mouse button or the keyboard / controller.
    class MouseOrTouch : public zrt::Object
    {
        ZRT_CLASS(MouseOrTouch, zrt::Object)
    public:
        ZemraEngine::Vector2 pos;
        // Set only at start-up (the second and third mouse records).
        ZemraEngine::Vector2 lastPos;
        // Since the pointer's previous update, and since the press.
        ZemraEngine::Vector2 delta;
        ZemraEngine::Vector2 totalDelta;
        // The camera of the press; the press keeps it.
        ZemraEngine::Camera* pressedCam = nullptr;
        // Under the pointer at the previous update and now; pressed and dragged objects.
        ZemraEngine::GameObject* last = nullptr;
        ZemraEngine::GameObject* current = nullptr;
        ZemraEngine::GameObject* pressed = nullptr;
        ZemraEngine::GameObject* dragged = nullptr;
        // When the record was made (a touch) or the simulated touch pressed, and the last click.
        float pressTime = 0.0f;
        float clickTime = 0.0f;
        ClickNotification clickNotification = ClickNotification::Always;
        // The record is new: its first update counts as a press.
        bool touchBegan = true;
        bool pressStarted = false;
        bool dragStarted = false;

        // Seconds since pressTime while touchBegan holds, else 0.
        float deltaTime();
        // Over an object (not the fall-through one) under a UIRoot.
        [[nodiscard]] bool isOverUI();
    };

    // One hit that may win a ray cast.
    struct DepthEntry
    {
        ZRT_STRUCT(DepthEntry)
        int32_t depth = 0;
        // 3D modes only.
        ZemraEngine::RaycastHit hit;
        ZemraEngine::Vector3 point;
        ZemraEngine::GameObject* go = nullptr;

        // The same object at the same depth and point (the hit is not compared).
        [[nodiscard]] bool Equals(const DepthEntry& other) const
        {
            return depth == other.depth && point == other.point && go == other.go;
        }
    };

    // The generic hooks, one per message (multicast; each runs right before its message).
    class OnScreenResize : public MulticastCallback<OnScreenResize>
    {
        ZRT_CLASS(OnScreenResize, zrt::MulticastDelegate)
    };
    class OnCustomInput : public MulticastCallback<OnCustomInput>
    {
        ZRT_CLASS(OnCustomInput, zrt::MulticastDelegate)
    };
    class MoveDelegate : public MulticastCallback<MoveDelegate, ZemraEngine::Vector2>
    {
        ZRT_CLASS(MoveDelegate, zrt::MulticastDelegate)
    };
    class VoidDelegate : public MulticastCallback<VoidDelegate, ZemraEngine::GameObject*>
    {
        ZRT_CLASS(VoidDelegate, zrt::MulticastDelegate)
    };
    class BoolDelegate : public MulticastCallback<BoolDelegate, ZemraEngine::GameObject*, bool>
    {
        ZRT_CLASS(BoolDelegate, zrt::MulticastDelegate)
    };
    class FloatDelegate : public MulticastCallback<FloatDelegate, ZemraEngine::GameObject*, float>
    {
        ZRT_CLASS(FloatDelegate, zrt::MulticastDelegate)
    };
    class VectorDelegate
        : public MulticastCallback<VectorDelegate, ZemraEngine::GameObject*, ZemraEngine::Vector2>
    {
        ZRT_CLASS(VectorDelegate, zrt::MulticastDelegate)
    };
    class ObjectDelegate
        : public MulticastCallback<ObjectDelegate, ZemraEngine::GameObject*, ZemraEngine::GameObject*>
    {
        ZRT_CLASS(ObjectDelegate, zrt::MulticastDelegate)
    };
    class KeyCodeDelegate
        : public MulticastCallback<KeyCodeDelegate, ZemraEngine::GameObject*, ZemraEngine::KeyCode>
    {
        ZRT_CLASS(KeyCodeDelegate, zrt::MulticastDelegate)
    };
    // Replaceable key and axis input (the engine's queries by default).
    using GetKeyStateFunc = bool (*)(ZemraEngine::KeyCode key);
    using GetAxisFunc = float (*)(zrt::String* axisName);

    // Stored.
    EventType eventType = EventType::UI_3D;
    // Layers that may receive events, with the camera's culling mask.
    int32_t eventReceiverMask = -1;
    // Turns the debug overlay's raycast display on or off when this is the handler at start.
    bool debug = false;
    bool useMouse = true;
    bool useTouch = true;
    // Off: every touch uses id 1 and only the first touch of a frame counts.
    bool allowMultiTouch = true;
    bool useKeyboard = true;
    bool useController = true;
    bool stickyTooltip = true;
    float tooltipDelay = 1.0f;
    // Pixels.
    float mouseDragThreshold = 4.0f;
    float mouseClickThreshold = 10.0f;
    float touchDragThreshold = 40.0f;
    float touchClickThreshold = 40.0f;
    // World units; 0 or less: the camera's far minus near clip distance.
    float rangeDistance = -1.0f;
    zrt::String* scrollAxisName = zrt::String::New("Mouse ScrollWheel");
    zrt::String* verticalAxisName = zrt::String::New("Vertical");
    zrt::String* horizontalAxisName = zrt::String::New("Horizontal");
    ZemraEngine::KeyCode submitKey0 = ZemraEngine::KeyCode::Return;
    ZemraEngine::KeyCode submitKey1 = ZemraEngine::KeyCode::JoystickButton0;
    ZemraEngine::KeyCode cancelKey0 = ZemraEngine::KeyCode::Escape;
    ZemraEngine::KeyCode cancelKey1 = ZemraEngine::KeyCode::JoystickButton1;

    // Run-time.
    // The object whose tooltip is shown or pending, and when it is due (0: none).
    ZemraEngine::GameObject* mTooltip = nullptr;
    // The camera that cachedCamera keeps.
    ZemraEngine::Camera* mCam = nullptr;
    float mTooltipTime = 0.0f;
    // The next periodic ray cast of a resting mouse.
    float mNextRaycast = 0.0f;

    // ---- Shared state ----
    // The class-wide fields: one set per run of the toolkit, kept in its running state
    // (ToolkitCoreState.h), made by its start-up and ended by its clean-up. Each has an
    // accessor of its name below; a use outside a run ends the process with a message.
    struct ClassFields
    {
        GetKeyStateFunc GetKeyDown = [](ZemraEngine::KeyCode key)
        { return ZemraEngine::Input::GetKeyDown(key); };
        GetKeyStateFunc GetKeyUp = [](ZemraEngine::KeyCode key) { return ZemraEngine::Input::GetKeyUp(key); };
        GetKeyStateFunc GetKey = [](ZemraEngine::KeyCode key) { return ZemraEngine::Input::GetKey(key); };
        GetAxisFunc GetAxis = [](zrt::String* axisName) { return ZemraEngine::Input::GetAxis(axisName); };
        OnScreenResize* onScreenResize = nullptr;
        // Every frame after touch or mouse processing.
        OnCustomInput* onCustomInput = nullptr;
        bool showTooltips = true;
        ZemraEngine::Vector2 lastTouchPosition;
        ZemraEngine::Vector3 lastWorldPosition;
        ZemraEngine::RaycastHit lastHit;
        // The handler while it processes a frame, or the camera behaviour of a selection change
        // while it sends "OnSelect"(true); null otherwise.
        UICamera* current = nullptr;
        ZemraEngine::Camera* currentCamera = nullptr;
        ControlScheme currentScheme = ControlScheme::Mouse;
        // A finger id (or 1), -1 - button for mouse buttons, -100 for the controller.
        int32_t currentTouchID = -1;
        ZemraEngine::KeyCode currentKey = ZemraEngine::KeyCode::None;
        MouseOrTouch* currentTouch = nullptr;
        // The selected object has a text input.
        bool inputHasFocus = false;
        // Stands for an empty hit.
        ZemraEngine::GameObject* fallThrough = nullptr;
        VoidDelegate* onClick = nullptr;
        VoidDelegate* onDoubleClick = nullptr;
        BoolDelegate* onHover = nullptr;
        BoolDelegate* onPress = nullptr;
        BoolDelegate* onSelect = nullptr;
        FloatDelegate* onScroll = nullptr;
        VoidDelegate* onDragStart = nullptr;
        VectorDelegate* onDrag = nullptr;
        ObjectDelegate* onDragOver = nullptr;
        ObjectDelegate* onDragOut = nullptr;
        VoidDelegate* onDragEnd = nullptr;
        ObjectDelegate* onDrop = nullptr;
        KeyCodeDelegate* onKey = nullptr;
        BoolDelegate* onTooltip = nullptr;
        MoveDelegate* onMouseMove = nullptr;
        // True while drag messages are being sent.
        bool isDragging = false;
        // The result of the last ray cast (or the fall-through or generic handler).
        ZemraEngine::GameObject* hoveredObject = nullptr;
    };
    static GetKeyStateFunc& GetKeyDown();
    static GetKeyStateFunc& GetKeyUp();
    static GetKeyStateFunc& GetKey();
    static GetAxisFunc& GetAxis();
    static OnScreenResize*& onScreenResize();
    static OnCustomInput*& onCustomInput();
    static bool& showTooltips();
    static ZemraEngine::Vector2& lastTouchPosition();
    static ZemraEngine::Vector3& lastWorldPosition();
    static ZemraEngine::RaycastHit& lastHit();
    static UICamera*& current();
    static ZemraEngine::Camera*& currentCamera();
    static ControlScheme& currentScheme();
    static int32_t& currentTouchID();
    static ZemraEngine::KeyCode& currentKey();
    static MouseOrTouch*& currentTouch();
    static bool& inputHasFocus();
    static ZemraEngine::GameObject*& fallThrough();
    static VoidDelegate*& onClick();
    static VoidDelegate*& onDoubleClick();
    static BoolDelegate*& onHover();
    static BoolDelegate*& onPress();
    static BoolDelegate*& onSelect();
    static FloatDelegate*& onScroll();
    static VoidDelegate*& onDragStart();
    static VectorDelegate*& onDrag();
    static ObjectDelegate*& onDragOver();
    static ObjectDelegate*& onDragOut();
    static VoidDelegate*& onDragEnd();
    static ObjectDelegate*& onDrop();
    static KeyCodeDelegate*& onKey();
    static BoolDelegate*& onTooltip();
    static MoveDelegate*& onMouseMove();
    static bool& isDragging();
    static ZemraEngine::GameObject*& hoveredObject();
    // The keyboard / controller pointer.
    static MouseOrTouch* controller();

    // ---- Shared operations ----
    // The enabled event cameras, highest camera depth first.
    static BetterList<UICamera*>* list();
    // Sends the message to go (active in the hierarchy) and a copy to the generic handler; a
    // message sent while another is being delivered is dropped.
    static void Notify(ZemraEngine::GameObject* go, const char* funcName, zrt::Object* obj);
    // Finds the object under the screen position through the event cameras; sets
    // hoveredObject, currentCamera, lastWorldPosition and (3D) lastHit.
    [[nodiscard]] static bool Raycast(const ZemraEngine::Vector3& inPos);
    // The point lies inside every clipping panel above the object.
    [[nodiscard]] static bool IsVisible(const DepthEntry& de);
    [[nodiscard]] static bool IsVisible(const ZemraEngine::Vector3& worldPoint, ZemraEngine::GameObject* go);
    [[nodiscard]] static bool IsHighlighted(ZemraEngine::GameObject* go);
    [[nodiscard]] static bool IsPressed(ZemraEngine::GameObject* go);
    // The change runs at the end of the frame.
    static void SetSelection(ZemraEngine::GameObject* go, ControlScheme scheme);
    static ZemraEngine::GameObject* selectedObject();
    static void set_selectedObject(ZemraEngine::GameObject* value) { SetSelection(value, currentScheme()); }
    static ZemraEngine::GameObject* genericEventHandler();
    static void set_genericEventHandler(ZemraEngine::GameObject* value);
    // The first existing, enabled and active entry of the list; null when none.
    static UICamera* eventHandler();
    static ZemraEngine::Camera* mainCamera();
    static ZemraEngine::Ray currentRay();
    [[nodiscard]] static bool isOverUI();
    // Pointers holding a pressed / a dragged object.
    static int32_t touchCount();
    static int32_t dragCount();
    // Button 0, 1 or 2.
    static MouseOrTouch* GetMouse(int32_t button);
    // Below 0 a mouse button (-1 - button); else the touch's record, made when new.
    static MouseOrTouch* GetTouch(int32_t id);
    static void RemoveTouch(int32_t id);
    static ZemraEngine::Rigidbody* FindRootRigidbody(ZemraEngine::Transform* trans);
    static ZemraEngine::Rigidbody2D* FindRootRigidbody2D(ZemraEngine::Transform* trans);
    // The first event camera of the list whose camera renders the layer (0..31); null when
    // none does.
    static UICamera* FindCameraForLayer(int32_t layer);
    // Keyboard and axis steps: 1, -1 or 0.
    static int32_t GetDirection(ZemraEngine::KeyCode up, ZemraEngine::KeyCode down);
    static int32_t GetDirection(ZemraEngine::KeyCode up0, ZemraEngine::KeyCode up1,
                                ZemraEngine::KeyCode down0, ZemraEngine::KeyCode down1);
    static int32_t GetDirection(zrt::String* axis);

    // ---- Instance ----
    [[nodiscard]] bool handlesEvents() { return eventHandler() == this; }
    [[nodiscard]] bool stickyPress() { return true; }
    // The camera on this object, fetched again when the kept one is missing or destroyed.
    ZemraEngine::Camera* cachedCamera();

    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void Update();
    void LateUpdate();
    // Releases every press in progress without a click (sent on pause and on resume). A pause
    // is no movement: the presses are released as they stand, without a drag step.
    void OnApplicationPause();
    void ProcessTouches();
    void ProcessMouse();
    void ProcessOthers();
    // The life of a press on currentTouch: press, drag, release, selection, click, drop.
    void ProcessTouch(bool pressed, bool unpressed);
    // The left mouse button as touch 1 (the event system never calls it).
    void ProcessFakeTouches();
    void ShowTooltip(bool val);

private:
    // Higher camera depth first.
    static int32_t CompareFunc(UICamera* a, UICamera* b);
    // The release part of ProcessTouch on currentTouch; the thresholds of its scheme.
    void ProcessRelease(bool isMouse, float dragSquared);
    // ProcessMouse's parts: whether a button is held or just went down (either makes the scheme
    // the mouse's), and the press and release of each button on its mouse record.
    static void ReadMouseButtons(bool& held, bool& justPressed);
    void ProcessMouseButtons();
    void ReleaseCurrentPress();
    // Waits for the end of the frame, then moves the selection.
    zrt::Enumerator ChangeSelection();
    // Widget visibility, hit check and alpha of a candidate.
    [[nodiscard]] static bool PassesFilter(ZemraEngine::GameObject* go, const ZemraEngine::Vector3& point);
    // Raycast's test of one camera's event type along its ray (3D: dist long; mask: layers): on a hit
    // the hovered object and the last hit and world position are set.
    [[nodiscard]] static bool RaycastWorld3D(const ZemraEngine::Ray& ray, float dist, int32_t mask);
    [[nodiscard]] static bool RaycastUI3D(const ZemraEngine::Ray& ray, float dist, int32_t mask);
    [[nodiscard]] static bool RaycastWorld2D(const ZemraEngine::Ray& ray, int32_t mask);
    [[nodiscard]] static bool RaycastUI2D(const ZemraEngine::Ray& ray, int32_t mask);
    // Sorts mHits and answers the first visible entry.
    [[nodiscard]] static bool PickTopHit(DepthEntry& winner);
    static int32_t CompareDepth(DepthEntry a, DepthEntry b);
    // A touch's (or the simulated touch's) new position: its delta, the object under it, the
    // camera of its press.
    static void MoveCurrentTouch(const ZemraEngine::Vector2& position, bool pressed);
    // Adds a multi-hit candidate with a widget to mHits (hit: 3D modes only).
    static void AddCandidate(ZemraEngine::GameObject* go, const ZemraEngine::Vector3& point,
                             const ZemraEngine::RaycastHit* hit);
    // Nothing hit: the fall-through object, else the generic handler.
    static void UseFallThrough();
    // The pointer records (mouse buttons, touches, controller) that pass the test.
    template <class Test> static int32_t CountRecords(Test test);
};
ZRT_ENUM(UICamera::EventType);
ZRT_ENUM(UICamera::ControlScheme);
ZRT_ENUM(UICamera::ClickNotification);
