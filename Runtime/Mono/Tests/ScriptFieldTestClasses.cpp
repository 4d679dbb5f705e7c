#include "Runtime/Mono/Tests/ScriptFieldTestClasses.h"

int32_t FieldImage::FieldRule::s_Static = 0;

namespace FieldImage
{
ZRT_BEGIN_ENUM(Level, zrt::kGameAssemblyName, "")
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(Flag, zrt::kGameAssemblyName, "")
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(Wide, zrt::kGameAssemblyName, "")
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(Tiny, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_ENUM_VALUE(Low);
    ZRT_ENUM_VALUE(High);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(Short, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
ZRT_END_ENUM()
} // namespace FieldImage

ZRT_BEGIN_CLASS(FieldImage::SerializableEnums, zrt::kGameAssemblyName, "")
    ZRT_FIELD(tiny);
    ZRT_FIELD(shortValue);
    ZRT_FIELD(after);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(FieldImage::TwoBools, zrt::kGameAssemblyName, "")
    ZRT_FIELD(a);
    ZRT_FIELD(b);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FieldImage::ByteThenInt, zrt::kGameAssemblyName, "")
    ZRT_FIELD(small);
    ZRT_FIELD(large);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FieldImage::Values, zrt::kGameAssemblyName, "")
    ZRT_FIELD(color);
    ZRT_FIELD(matrix);
    ZRT_FIELD(rect);
    ZRT_FIELD(bounds);
    ZRT_FIELD(level);
    ZRT_FIELD(flag);
    ZRT_FIELD(wide);
    ZRT_FIELD(precise);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FieldImage::Inner, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(value);
    ZRT_FIELD(target);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(FieldImage::Pair, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(first);
    ZRT_FIELD(second);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FieldImage::Outer, zrt::kGameAssemblyName, "")
    ZRT_FIELD(text);
    ZRT_FIELD(target);
    ZRT_FIELD(inner);
    ZRT_FIELD(pair);
    ZRT_FIELD(inners);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FieldImage::SelfRef, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(value);
    ZRT_FIELD(next);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FieldImage::FieldRule, zrt::kGameAssemblyName, "")
    ZRT_FIELD(kept);
    ZRT_FIELD(hiddenKept).Private().Attribute<EngineImage::SerializeField>();
    ZRT_FIELD(hiddenDropped).Private();
    ZRT_FIELD(s_Static);
    ZRT_FIELD(readOnly).InitOnly();
    ZRT_FIELD(notSerialized).NotSerialized();
    ZRT_FIELD(wide);
    ZRT_FIELD(unsignedWide);
    ZRT_FIELD(unsignedWord);
    ZRT_FIELD(letter);
    ZRT_FIELD(shortWord);
    ZRT_FIELD(unsignedShort);
    ZRT_FIELD(wideArray);
    ZRT_FIELD(wideList);
    ZRT_FIELD(chain);
    ZRT_FIELD(callback);
    ZRT_FIELD_NAMED("<dotted>k__Backing.Field", dotted);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FieldImage::PrivateFields, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(EngineImage::SerializePrivateVariables);
    ZRT_FIELD(secret).Private();
ZRT_END_CLASS()

#define ZEMRA_CHAIN_REGISTRATION(Name)                                                                       \
    ZRT_BEGIN_CLASS(FieldImage::Name, zrt::kGameAssemblyName, "")                                            \
        ZRT_CLASS_FLAGS(zrt::kTypeSerializable);                                                             \
        ZRT_FIELD(value);                                                                                    \
        ZRT_FIELD(next);                                                                                     \
    ZRT_END_CLASS()
ZEMRA_CHAIN_REGISTRATION(Chain1)
ZEMRA_CHAIN_REGISTRATION(Chain2)
ZEMRA_CHAIN_REGISTRATION(Chain3)
ZEMRA_CHAIN_REGISTRATION(Chain4)
ZEMRA_CHAIN_REGISTRATION(Chain5)
ZEMRA_CHAIN_REGISTRATION(Chain6)
ZEMRA_CHAIN_REGISTRATION(Chain7)
ZEMRA_CHAIN_REGISTRATION(Chain8)
#undef ZEMRA_CHAIN_REGISTRATION
ZRT_BEGIN_CLASS(FieldImage::Chain9, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(value);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FieldImage::Deep, zrt::kGameAssemblyName, "")
    ZRT_FIELD(chain);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(FieldImage::Arrays, zrt::kGameAssemblyName, "")
    ZRT_FIELD(flags);
    ZRT_FIELD(numbers);
    ZRT_FIELD(shorts);
    ZRT_FIELD(list);
    ZRT_FIELD(names);
    ZRT_FIELD(targets);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FieldImage::Converters, zrt::kGameAssemblyName, "")
    ZRT_FIELD(gradient);
    ZRT_FIELD(curve);
    ZRT_FIELD(style);
    ZRT_FIELD(offsets);
    ZRT_FIELD(curves);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FieldImage::TypedReference, zrt::kGameAssemblyName, "")
    ZRT_FIELD(player);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FieldImage::Callbacks, zrt::kGameAssemblyName, "")
    ZRT_IMPLEMENTS(EngineImage::ISerializationCallbackReceiver);
    ZRT_FIELD(value);
    ZRT_FIELD(beforeCalls).NotSerialized();
    ZRT_FIELD(afterCalls).NotSerialized();
    ZRT_METHOD(OnBeforeSerialize);
    ZRT_METHOD(OnAfterDeserialize);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(FieldImage::CallbackValue, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_IMPLEMENTS(EngineImage::ISerializationCallbackReceiver);
    ZRT_FIELD(size);
    ZRT_FIELD(beforeCalls).NotSerialized();
    ZRT_FIELD(afterCalls).NotSerialized();
    ZRT_METHOD(OnBeforeSerialize);
    ZRT_METHOD(OnAfterDeserialize);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FieldImage::CallbackObject, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_IMPLEMENTS(EngineImage::ISerializationCallbackReceiver);
    ZRT_FIELD(size);
    ZRT_FIELD(beforeCalls).NotSerialized();
    ZRT_FIELD(afterCalls).NotSerialized();
    ZRT_METHOD(OnBeforeSerialize);
    ZRT_METHOD(OnAfterDeserialize);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FieldImage::NestedCallbacks, zrt::kGameAssemblyName, "")
    ZRT_FIELD(value);
    ZRT_FIELD(object);
    ZRT_FIELD(values);
    ZRT_FIELD(objects);
ZRT_END_CLASS()

void RegisterFieldTestClasses()
{
    RegisterBridgeTestImages();
    zrt::RegisterClasses<FieldImage::TwoBools, FieldImage::ByteThenInt, FieldImage::Values, FieldImage::Inner,
                         FieldImage::Pair, FieldImage::Outer, FieldImage::SelfRef, FieldImage::FieldRule,
                         FieldImage::PrivateFields, FieldImage::Deep, FieldImage::Arrays,
                         FieldImage::Converters, FieldImage::TypedReference, FieldImage::Callbacks,
                         FieldImage::SerializableEnums, FieldImage::CallbackValue, FieldImage::CallbackObject,
                         FieldImage::NestedCallbacks>();
}
