#pragma once
// The measurement windows' audio cues: a note, by its MIDI number and velocity, rendered as a short tone
// and played without holding the window up. Without an audio output (or the audio module) the player stays
// silent.
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

namespace kv {

// Equal temperament with note 69 at 440 Hz.
double NoteFrequency(int note);

// Mono 16-bit samples of the note: a tone at the note's frequency whose peak grows with the velocity (0 to
// 127; 0 is silence), faded in and out over a few milliseconds so that it starts and ends without a click.
std::vector<std::int16_t> NoteSamples(int note, int velocity, int milliseconds, int sampleRate);

class NotePlayer : public QObject {
    Q_OBJECT
public:
    static constexpr int kSampleRate = 22050;

    explicit NotePlayer(QObject* parent = nullptr);
    ~NotePlayer() override;

    // Starts the note and returns at once; a note still sounding is cut off by the next.
    void play(int note, int velocity, int milliseconds);
    // A note is being played on an audio output.
    bool sounding() const;
    // The audio module could be loaded (the first call loads it).
    static bool AudioModuleLoaded();

private:
    void stop();

    QPointer<QObject> voice_; // the note sounding, from the audio module
};

} // namespace kv
