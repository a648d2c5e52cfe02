#include "measure/NotePlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

double NoteFrequency(int note) { return 440.0 * std::exp2((note - 69) / 12.0); }

std::vector<std::int16_t> NoteSamples(int note, int velocity, int milliseconds, int sampleRate)
{
    if (milliseconds <= 0 || sampleRate <= 0)
        return {};
    const std::size_t count = static_cast<std::size_t>(std::llround(static_cast<double>(sampleRate) * milliseconds / 1000.0));
    std::vector<std::int16_t> samples(count, 0);
    // Half of full scale at the loudest: a cue, not an alarm.
    const double peak = 16383.0 * std::clamp(velocity, 0, 127) / 127.0;
    if (peak <= 0.0)
        return samples;
    const double omega = 2.0 * std::numbers::pi * NoteFrequency(note) / sampleRate;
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
    if (sink_) {
        sink_->stop();
        delete sink_;
        sink_ = nullptr;
    }
    delete buffer_;
    buffer_ = nullptr;
}

bool NotePlayer::sounding() const { return sink_ && sink_->state() == QAudio::ActiveState; }

void NotePlayer::play(int note, int velocity, int milliseconds)
{
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return;
    const std::vector<std::int16_t> samples = NoteSamples(note, velocity, milliseconds, kSampleRate);
    buffer_ = new QBuffer;
    buffer_->setData(reinterpret_cast<const char*>(samples.data()),
                     static_cast<qsizetype>(samples.size() * sizeof(std::int16_t)));
    buffer_->open(QIODevice::ReadOnly);
    sink_ = new QAudioSink(device, format);
    // The sink pulls the tone from the buffer on the event loop; once it has run dry the note is over.
    connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState && sink_)
            sink_->stop();
    });
    sink_->start(buffer_);
}

} // namespace kv
