#pragma once

#include <QFileDevice>
#include <QSaveFile>
#include <QString>

#include <memory>

// A file that an export writes (a PDF, a LandXML document, a CSV sheet).
// It is written beside its target and renamed over it only when complete
// (QSaveFile), so a failure leaves the target as it was. The target must be
// a regular file or absent: a folder, a device such as /dev/full, a pipe or
// a socket is refused, and so is a file marked read-only, also where the
// user could write it anyway (root). A file that is replaced keeps its
// permissions. A write that the file system takes only in part (a full
// disk) is a failure, not a shorter file. Every failure is a message that names the file and gives
// the reason in words.
class OutputFile {
public:
    explicit OutputFile(const QString& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Why path cannot be written as an output, or empty text when it can.
    static QString refusal(const QString& path);

    // false, with errorText(), when the target is refused or the temporary
    // file cannot be made.
    bool open();
    // Where the content goes. Its first failure is kept, and it refuses
    // every write after it, until commit reports it.
    QIODevice& device();
    // Writes everything so far to the temporary file; false, with
    // errorText(), when the disk refused some of it.
    bool flush();
    // Puts the complete file in place of the target. false, with
    // errorText(), when anything written did not reach the disk.
    bool commit();
    // For a library that writes only to a file name: copies the finished
    // file made elsewhere into the output and commits, with the same
    // refusals and reasons as a write.
    bool commitCopyOf(const QString& finishedFile);
    // Drops what was written; the target stays as it was.
    void cancel();
    // Drops what was written with a reason of the caller's.
    void fail(const QString& reason);

    // "The file NAME cannot be written: REASON."
    const QString& errorText() const { return m_error; }
    QString fileName() const { return m_path; }

private:
    class Device;
    void setFailure(const QString& reason);
    // Writes what the device holds to the file, to the last byte.
    bool drain(QByteArray& bytes);

    QString m_path;
    QSaveFile m_file;
    std::unique_ptr<Device> m_device;
    QFileDevice::Permissions m_permissions;
    bool m_replaces = false;
    QString m_error;
};
