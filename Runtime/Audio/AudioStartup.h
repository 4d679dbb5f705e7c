#pragma once
// Start-up of the audio components: the classes (AudioManager, AudioListener, AudioSource,
// AudioClip, AudioBehaviour, the filters, AudioReverbZone), their internal calls, the frame
// hooks (FrameStage::AudioFixedUpdate "audio fixed update", FrameStage::Audio "audio") and the
// audio module (SetAudioModuleInterface: the player's pause, script behaviours' filters).
// Registers the script bridge's classes below it. The kit system itself is made by the audio
// manager when it wakes (a manager read from "mainData", or one made from code).
//
//   Zemra::RegisterAudioStartup();
//   StartupDriver::Run(StartupLevel::GameCode);   // or the player's start-up

namespace Zemra
{
void RegisterAudioStartup();
// Hands the internal calls of AudioClip and AudioSource to AddEngineInternalCallList.
void AddAudioInternalCalls();
} // namespace Zemra
