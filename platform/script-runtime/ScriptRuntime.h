#pragma once
// The script runtime (namespace zrt): the object runtime that game, toolkit and
// scripting-API code is written against, and that the engine's script bridge drives.
// Include this one header.
//
// ==== 1. Start-up ===================================================================
//
//   CurrentThread::RecordMainThread();
//   zrt::AddInternalCall("ZemraEngine.Behaviour::get_enabled", &Behaviour_get_enabled); // every call, first
//   zrt::Initialize();                                   // the collector; main thread
//   RegisterZemraEngineClasses();                        // explicit lists, see 2.
//   RegisterAssemblyCSharpClasses();
//
// ==== 2. Declaring a script class ===================================================
//
// A script class is a C++ class deriving (singly) from zrt::Object or from another
// script class. In its header:
//
//   class Enemy : public ZemraEngine::MonoBehaviour
//   {
//       ZRT_CLASS(Enemy, ZemraEngine::MonoBehaviour)   // first in the body; leaves `public:`
//   public:
//       int32_t health;                                // fields: primitives, enums,
//       float speed;                                   // value types, and pointers to
//       zrt::String* displayName;                      // script objects only
//       zrt::Array<int32_t>* drops;
//       zrt::List<Enemy*>* allies;
//       Vector3 home;                                  // a ZRT_STRUCT value type
//       static zrt::List<Enemy*>* s_All;               // statics live in C++ static data
//
//       void Start();
//       void OnHit(float damage, Bullet* by);
//       zrt::Enumerator Patrol(float pause);          // a coroutine (Coroutine.h)
//       static Enemy* Spawn(Vector3 at);
//   };
//
// In its .cpp, the description (order = declaration order = what the bridge sees):
//
//   ZRT_BEGIN_CLASS(Enemy, zrt::kGameAssemblyName, "")          // image, namespace
//       ZRT_FIELD(health);
//       ZRT_FIELD(speed).Private().Attribute<ZemraEngine::SerializeField>();
//       ZRT_FIELD(displayName);
//       ZRT_FIELD(drops);
//       ZRT_FIELD(allies).NotSerialized();
//       ZRT_FIELD(home);
//       ZRT_FIELD(s_All);                                        // static: detected
//       ZRT_METHOD(Start);
//       ZRT_METHOD(OnHit);
//       ZRT_METHOD(Patrol);
//       ZRT_METHOD(Spawn);                                       // static: detected
//   ZRT_END_CLASS()
//
// and it joins its image's explicit registration list:
//
//   void RegisterAssemblyCSharpClasses() { zrt::RegisterClasses<Enemy, Bullet, Hud>(); }
//
// Rules worth knowing:
// - Fields are public unless marked (.Private(), .Protected()); flags with .Flags(),
//   .NotSerialized(), .InitOnly(); attributes with .Attribute<A>() (A is a script
//   class deriving from zrt::Attribute). Offsets are measured, header included.
// - Methods: ZRT_METHOD for unique names; ZRT_METHOD_OVERLOAD(Feed, void(float)) and
//   ZRT_STATIC_METHOD_OVERLOAD for overloads; ZRT_METHOD_NAMED("get_enabled", Enabled)
//   for another script name; .Attribute<A>() and .Private() as for fields. At most 10
//   parameters. Parameters and results may be anything a field may be, plus `T&`
//   (by reference: out parameters) and zrt::Enumerator.
// - Every registered instance method counts as virtual for ObjectGetVirtualMethod: a
//   derived class registering a method of the same name and parameter count
//   overrides it. Make the C++ function virtual too when C++ callers should dispatch.
// - ZRT_CTOR(Init) registers the script constructor (".ctor"), which ObjectInit runs
//   after allocation (the engine binds wrappers in between). C++ constructors run at
//   allocation and should only set defaults.
// - ZRT_IMPLEMENTS(zrt::IEnumerator) and methods of the interface's names make a
//   class implement an interface; ZRT_CLASS_ATTRIBUTE(A), ZRT_CLASS_FLAGS(f).
// - Value types: `struct Vector3 { ZRT_STRUCT(Vector3) float x, y, z; };` and
//   ZRT_BEGIN_STRUCT(Vector3, ...) ... ZRT_END_CLASS(). The ZRT_STRUCT line adds no
//   data: the struct keeps its C++ layout (see ValueLayouts.h for the fixed ones).
// - Enums: `ZRT_ENUM(FontStyle);` after the enum, and in its namespace in a .cpp
//   ZRT_BEGIN_ENUM(FontStyle, ...) ZRT_ENUM_VALUE(Bold); ZRT_END_ENUM().
// - Interfaces: `struct IFoo { ZRT_INTERFACE(IFoo) };` with ZRT_BEGIN_INTERFACE and
//   ZRT_ABSTRACT_METHOD(Name, signature).
// - Engine wrappers: the C++ class of ZemraEngine.Object derives from
//   zrt::EngineWrapper (instanceID at 16, cachedPtr at 24) and declares
//   ZRT_CLASS(Object, zrt::Object).
// - Script objects are made with zrt::New<T>(args...) (or Class::New()), never with
//   `new` or on the stack; they are never deleted and their destructors never run.
//   Override `void Finalize() override` for clean-up (runs on the main thread).
// - Script classes and value types are trivially destructible (checked at compile
//   time): no std::string, std::vector or other member owning native memory.
// - Script references kept outside script objects, stacks and static data (in a
//   std::vector, an engine object, a malloc'd block, a thread_local) are held through
//   zrt::Handle<T> (strong, move-only) or zrt::WeakHandle<T> (GC.h), never raw.
// - A thread that holds script references attaches first (zrt::ScopedThreadAttach).
//
// ==== 3. Using objects ===============================================================
//
//   Enemy* enemy = zrt::New<Enemy>();
//   enemy->displayName = zrt::String::New("Orc");              // from UTF-8
//   std::string text = zrt::String::ToUTF8(enemy->displayName);  // null gives ""
//   enemy->drops = zrt::Array<int32_t>::New(3); (*enemy->drops)[0] = 7;   // bounds-checked
//   enemy->allies = zrt::List<Enemy*>::New(); enemy->allies->Add(other);
//   Enemy* same = zrt::Cast<Enemy>(someObject);                  // null when not one
//   zrt::Object* boxed = zrt::Box(3.5f); float back = zrt::Unbox<float>(boxed);
//
// ==== 4. Metadata and invocation (what the engine's bridge uses) =====================
//
//   zrt::Class* klass = zrt::FindClass("", "Enemy");            // or ClassFromName(image, ns, name)
//   zrt::Method* hit = klass->GetMethodFromName("OnHit", 2, zrt::kSearchInstanceOnly);
//   float damage = 5; void* args[] = {&damage, bullet};          // values by address, references as is
//   zrt::Object* exception = nullptr;
//   zrt::Object* result = zrt::Invoke(hit, enemy, args, &exception);  // never throws
//   zrt::InvokeArgs(hit, enemy, &exception, 5.0f, bullet);       // the same from C++ values
//
// Class records give names (generic ones with their arity suffix, "List`1"), parent,
// interfaces, flags, instance size (header included), enum base type, attributes,
// fields and methods in declaration order, the array class and the System.Type
// object. Type records give ECMA-335 element-type codes.
//
// ==== 5. Exceptions ===================================================================
//
// Native code raises: zrt::RaiseArgumentException("bad %s", what); also
// RaiseNullReferenceException, RaiseNullExceptionObject, RaiseSecurityException,
// RaiseZemraException (ZemraEngine.ZemraException), RaiseException(klass, ...),
// Raise(exceptionObject). They throw zrt::ManagedException, which the invoker turns
// into the exception slot; C++ callers may catch it. Exceptions carry the script call
// stack of the invoked methods as their stack trace.
//
// ==== 6. Internal calls ===============================================================
//
// InternalCalls.h: AddInternalCall / ResolveInternalCall and the lazy
// zrt::InternalCall<Signature> slot that scripting-API wrappers call through.

#include "platform/script-runtime/CoreLibrary.h"
#include "platform/script-runtime/Coroutine.h"
#include "platform/script-runtime/Exception.h"
#include "platform/script-runtime/GC.h"
#include "platform/script-runtime/InternalCalls.h"
#include "platform/script-runtime/Invoke.h"
#include "platform/script-runtime/Metadata.h"
#include "platform/script-runtime/Object.h"
#include "platform/script-runtime/Registration.h"
#include "platform/script-runtime/TypeTraits.h"
#include "platform/script-runtime/ValueLayouts.h"
