#pragma once
// The object model's level of the start-up driver (base/Utilities/StartupDriver.h).
//
// RegisterObjectModelStartup registers the core level (RegisterCoreStartup) and three
// steps at StartupLevel::Objects, run in this order:
//   "object statics"  class registry, instance-ID table, serialized reference mapping,
//                     object event pool, common strings
//   "classes"         RegisterAllClasses, RegisterAllClassesPass (placeholders resolved),
//                     game-manager slot class IDs
//   "messages"        built-in messages, InitMessageHandlerTable, class start-up
//                     callbacks (where classes register their message handlers),
//                     BuildMessageHandlerTable, class post-start-up callbacks
// Areas hand in their classes with ProvideClassImplementation before the driver runs;
// shutdown forgets them with the registry.

void RegisterObjectModelStartup();
