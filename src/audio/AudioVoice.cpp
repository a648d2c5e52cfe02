// One note sounding on the default audio output, played from its samples without holding the caller up.
// Loaded at run time by measure/NotePlayer, which reaches it through the two functions below only.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QMediaDevices>
#include <QObject>

namespace {

class Voice : public QObject {
public:
    Voice(const QAudioDevice& device, const QAudioFormat& format, const QByteArray& samples, QObject* parent)
        : QObject(parent), buffer_(new QBuffer), sink_(new QAudioSink(device, format))
    {
        buffer_->setData(samples);
        buffer_->open(QIODevice::ReadOnly);
        // The sink pulls the tone from the buffer on the event loop; once it has run dry the note is over.
        connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::IdleState) sink_->stop();
        });
        sink_->start(buffer_);
    }
    ~Voice() override
    {
        sink_->stop();
        delete sink_;
        delete buffer_;
    }
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    bool sounding() const { return sink_->state() == QAudio::ActiveState; }

private:
    QBuffer* buffer_;
    QAudioSink* sink_;
};

} // namespace

// Starts mono 16-bit samples at the sample rate; the voice belongs to parent and stops when deleted. nullptr
// when there is no audio output or it cannot play that format.
extern "C" Q_DECL_EXPORT QObject* KvAudioStart(QObject* parent, const QByteArray& samples, int sampleRate)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return nullptr;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return nullptr;
    return new Voice(device, format, samples, parent);
}

extern "C" Q_DECL_EXPORT bool KvAudioSounding(const QObject* voice)
{
    return static_cast<const Voice*>(voice)->sounding();
}
