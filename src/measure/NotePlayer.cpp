/*
 * Turns a note into 16-bit mono samples and hands them to an audio module loaded at run time.
 * play() ends the previous voice, starts the next one with the player as parent and keeps a
 * guarded pointer to it, which sounding() asks the module about. The module's functions are looked
 * up once and shared by every player; without them no voice is made.
 */
#include "measure/NotePlayer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {
namespace {

// The audio module's two functions; both null when it could not be loaded.
struct Audio {
    QObject* (*start)(QObject* parent, const QByteArray& samples, int sampleRate) = nullptr;
    bool (*sounding)(const QObject* voice) = nullptr;
};

// The audio libraries are many and slow to load: they come with the first note, not with the program.
const Audio& AudioModule()
{
    // Runs once in the process: a failed lookup is remembered too, so later notes do not search
    // again.
    static const Audio audio = [] {
        const QStringList places = {QCoreApplication::applicationDirPath() + QStringLiteral("/kv_audio"),
                                    QStringLiteral(KV_AUDIO_MODULE)};
        for (const QString& place : places) {
            // The module stays loaded after this local object is gone, since QLibrary's destructor
            // does not unload it; the resolved pointers remain valid.
            QLibrary library(place);
            if (!library.load()) continue;
            Audio found;
            found.start = reinterpret_cast<decltype(found.start)>(library.resolve("KvAudioStart"));
            found.sounding = reinterpret_cast<decltype(found.sounding)>(library.resolve("KvAudioSounding"));
            // Both or none, so testing start alone is enough elsewhere.
            if (found.start && found.sounding) return found;
        }
        return Audio{};
    }();
    return audio;
}

} // namespace

double NoteFrequency(int note) { return 440.0 * std::exp2((note - 69) / 12.0); }

std::vector<std::int16_t> NoteSamples(int note, int velocity, int milliseconds, int sampleRate)
{
    if (milliseconds <= 0 || sampleRate <= 0)
        return {};
    // 500 ms at 22050 Hz gives 11025 samples.
    const std::size_t count = static_cast<std::size_t>(std::llround(static_cast<double>(sampleRate) * milliseconds / 1000.0));
    std::vector<std::int16_t> samples(count, 0);
    // Half of full scale at the loudest: a cue, not an alarm.
    const double peak = 16383.0 * std::clamp(velocity, 0, 127) / 127.0;
    if (peak <= 0.0)
        return samples;
    const double omega = 2.0 * std::numbers::pi * NoteFrequency(note) / sampleRate;
    // At 22050 Hz the fade is 110.25 samples; a very short tone fades over half its length, and
    // the floor of 1 keeps the division below defined.
    const double fade = std::max(1.0, std::min(0.005 * sampleRate, count / 2.0));
    for (std::size_t i = 0; i < count; ++i) {
        const double fromEdge = static_cast<double>(std::min(i, count - 1 - i));
        const double envelope = std::min(1.0, fromEdge / fade);
        samples[i] = static_cast<std::int16_t>(std::lround(peak * envelope * std::sin(omega * static_cast<double>(i))));
    }
    return samples;
}

NotePlayer::NotePlayer(QObject* parent) : QObject(parent) {}

NotePlayer::~NotePlayer() { stop(); }

void NotePlayer::stop()
{
    delete voice_.data();
    voice_ = nullptr;
}

// A voice exists only if play() found the module, so the function pointer is not null here.
bool NotePlayer::sounding() const { return voice_ && AudioModule().sounding(voice_); }

bool NotePlayer::AudioModuleLoaded() { return AudioModule().start != nullptr; }

void NotePlayer::play(int note, int velocity, int milliseconds)
{
    stop();
    const Audio& audio = AudioModule();
    if (!audio.start) return;
    const std::vector<std::int16_t> samples = NoteSamples(note, velocity, milliseconds, kSampleRate);
    // QByteArray copies the samples, so the vector may go when play() returns.
    voice_ = audio.start(this,
                         QByteArray(reinterpret_cast<const char*>(samples.data()),
                                    static_cast<qsizetype>(samples.size() * sizeof(std::int16_t))),
                         kSampleRate);
}

} // namespace kv
