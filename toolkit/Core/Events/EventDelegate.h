#pragma once
// The toolkit's callback that scene data can store. An entry names a method in one of two ways:
//
// - named: a target behaviour and a method name, with optional argument bindings (Parameter);
//   stored with the component that holds the entry and resolved by name when first used. Only
//   methods registered with the CallableFromData attribute are found (DataMembers.h), and a
//   binding reads only marked properties and fields.
// - raw: a Callback kept in memory, never stored.
//
// Controls keep their events as lists of entries and fire them with the static Execute, which
// runs every entry in order, appended ones included, and drops one-shot entries after their
// run. Game code adds its own callables:
//
//   EventDelegate::Add(button->onClick, EventDelegate::Callback::New(menu, "Close"));
//   EventDelegate::Add(list, EventDelegate::Callback::New([](zrt::Object*) { ... }), true);
//
// A callback naming a method of a live behaviour becomes a named entry that keeps its callable,
// so game code reaches any registered method while stored entries reach only marked ones.
// Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

class EventDelegate : public zrt::Object
{
    ZRT_CLASS(EventDelegate, zrt::Object)
public:
    // A callable without parameters or result: a registered instance method of a target, or a
    // function given the target. Two callbacks are equal when they call the same method (or
    // function) on the same target.
    class Callback : public zrt::MulticastDelegate
    {
        ZRT_CLASS(Callback, zrt::MulticastDelegate)
    public:
        using Function = void (*)(zrt::Object* target);

        // A function with an optional target, which the callback keeps alive.
        static Callback* New(Function function, zrt::Object* target = nullptr);
        // The registered instance method `methodName` of the target's class (or a parent) that
        // takes no parameters; null, with an error, when there is none.
        static Callback* New(zrt::Object* target, const std::string& methodName);
        // The method itself (no parameters, instance).
        static Callback* ForMethod(zrt::Object* target, zrt::Method* method);

        zrt::Object* target() const { return m_target; }
        zrt::Method* methodRecord() const { return static_cast<zrt::Method*>(method); }
        // The method's name; empty for a function.
        std::string methodName() const;
        [[nodiscard]] bool hasMethod() const { return m_Function != nullptr || method != nullptr; }
        // Script exceptions of the call pass to the caller.
        void Invoke();
        [[nodiscard]] static bool Equals(const Callback* a, const Callback* b);

        Function m_Function = nullptr;
    };

    // One argument binding: a fixed value, or an object and the name of one of its properties
    // or fields (empty: the object itself).
    class Parameter : public zrt::Object
    {
        ZRT_CLASS(Parameter, zrt::Object)
    public:
        ZemraEngine::Object* obj = nullptr;
        zrt::String* field = nullptr;
        // Run time: a fixed argument wins over obj and field.
        zrt::Object* mValue = nullptr;
        // The class of the method parameter this binding feeds; null stands for void.
        zrt::Class* expectedType = nullptr;
        bool cached = false;
        zrt::Method* propInfo = nullptr;
        zrt::Field* fieldInfo = nullptr;

        static Parameter* New();
        static Parameter* New(ZemraEngine::Object* obj, const std::string& field);
        static Parameter* NewValue(zrt::Object* value);

        // The argument: mValue; else the marked property of obj named by field, else the marked
        // field; else obj itself when alive; else null.
        zrt::Object* value();
        void set_value(zrt::Object* value) { mValue = value; }
        // The class of mValue; else void (null) when obj is missing or destroyed; else obj's.
        zrt::Class* type();
    };

    ZemraEngine::MonoBehaviour* mTarget = nullptr;
    zrt::String* mMethodName = nullptr;
    zrt::Array<Parameter*>* mParameters = nullptr;
    bool oneShot = false;
    // Run time.
    Callback* mCachedCallback = nullptr;
    bool mRawDelegate = false;
    bool mCached = false;
    zrt::Method* mMethod = nullptr;
    zrt::Array<zrt::Object*>* mArgs = nullptr;

    static EventDelegate* New();
    static EventDelegate* New(Callback* call);
    static EventDelegate* New(ZemraEngine::MonoBehaviour* target, const std::string& methodName);

    ZemraEngine::MonoBehaviour* target() const { return mTarget; }
    void set_target(ZemraEngine::MonoBehaviour* value);
    std::string methodName() const { return zrt::String::ToUTF8(mMethodName); }
    void set_methodName(const std::string& value);
    // Resolves first.
    zrt::Array<Parameter*>* parameters();
    [[nodiscard]] bool isValid();
    [[nodiscard]] bool isEnabled();

    void Set(ZemraEngine::MonoBehaviour* target, const std::string& methodName);
    // Runs the entry; true when something was called. Script exceptions of the called method
    // pass to the caller; an argument that does not fit its parameter is logged.
    [[nodiscard]] bool Execute();
    // Everything but oneShot back to its default.
    void Clear();

    // Null: true when the entry is not valid. A Callback or an EventDelegate: same target and
    // method name (see the source). Anything else: false.
    [[nodiscard]] bool Equals(zrt::Object* other);
    int32_t GetHashCode() const;
    // "ShortType/method", "ShortType/[delegate]", "[delegate]" for a raw entry, or empty.
    std::string ToString();

    // ---- Lists (null entries are skipped; a missing list is empty) ----
    static void Execute(zrt::List<EventDelegate*>* list);
    [[nodiscard]] static bool IsValid(zrt::List<EventDelegate*>* list);
    static EventDelegate* Set(zrt::List<EventDelegate*>* list, Callback* callback);
    static void Set(zrt::List<EventDelegate*>* list, EventDelegate* del);
    static EventDelegate* Add(zrt::List<EventDelegate*>* list, Callback* callback, bool oneShot = false);
    static void Add(zrt::List<EventDelegate*>* list, EventDelegate* ev);
    static void Add(zrt::List<EventDelegate*>* list, EventDelegate* ev, bool oneShot);
    [[nodiscard]] static bool Remove(zrt::List<EventDelegate*>* list, Callback* callback)
    {
        return RemoveEqual(list, callback);
    }
    [[nodiscard]] static bool Remove(zrt::List<EventDelegate*>* list, EventDelegate* ev)
    {
        return RemoveEqual(list, ev);
    }

private:
    void SetCallback(Callback* call);
    void Cache();
    // The resolution and the bindings back to none (mArgs stays).
    void DropResolution();
    [[nodiscard]] bool EqualsCallback(const Callback* callback) const;
    [[nodiscard]] bool EqualsEntry(const EventDelegate* other) const;
    void LogCallError(zrt::Exception* error);
    // The first non-null entry equal to `other` (the count read once), or -1.
    static int32_t IndexOfEqual(zrt::List<EventDelegate*>* list, zrt::Object* other);
    [[nodiscard]] static bool RemoveEqual(zrt::List<EventDelegate*>* list, zrt::Object* other);
    [[nodiscard]] static bool IsValid(const Callback* callback)
    {
        return callback != nullptr && callback->hasMethod();
    }
};
