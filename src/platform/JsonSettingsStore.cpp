#include "platform/JsonSettingsStore.h"

#include "platform/FolderSync.h"
#include "platform/KeptCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>
#include <limits>

JsonSettingsStore::JsonSettingsStore(QString filePath)
    : m_path(std::move(filePath))
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly)) {
        m_damaged = file.size() > kMaxFileSize;
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        m_damaged = true;
        return;
    }
    m_values = document.object();
    m_exists = true;
}

QString JsonSettingsStore::defaultFilePath(const QString &applicationTitle)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quorvane/")
        + applicationTitle + QStringLiteral(".json");
}

QString JsonSettingsStore::readString(const QString &name) const
{
    const QJsonValue value = m_values.value(name);
    if (value.isUndefined())
        return QString();
    if (!value.isString()) {
        m_damaged = true;
        throw ReadError(name);
    }
    return value.toString();
}

qint32 JsonSettingsStore::readInteger(const QString &name) const
{
    const QJsonValue value = m_values.value(name);
    if (value.isUndefined())
        throw ReadError(name);
    // A 32-bit value: signed, or unsigned as a colour with its high bit set is written by
    // hand; anything else (a fraction, a string, a huge number) is of the wrong type.
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || number != std::floor(number) || number < double(std::numeric_limits<qint32>::min())
        || number > double(std::numeric_limits<quint32>::max())) {
        m_damaged = true;
        throw ReadError(name);
    }
    return qint32(quint32(qint64(number)));
}

void JsonSettingsStore::writeString(const QString &name, const QString &value)
{
    m_values.insert(name, value);
    m_dirty = true;
}

void JsonSettingsStore::writeInteger(const QString &name, qint32 value)
{
    m_values.insert(name, value);
    m_dirty = true;
}

bool JsonSettingsStore::save(QString *error)
{
    if (!m_dirty)
        return true;
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + reason;
        return false;
    };
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return fail(QStringLiteral("Der Ordner kann nicht angelegt werden."));
    if (m_damaged && QFileInfo::exists(m_path)) {
        // What the operator had stays readable beside the new file.
        QString reason;
        if (!keepCopy(m_path, m_path + QStringLiteral(".damaged"), reason))
            return fail(reason);
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return fail(file.errorString());
    // The new file is in place; a power cut right after should not take it back.
    syncParentFolder(m_path);
    m_damaged = false;
    m_dirty = false;
    m_exists = true;
    return true;
}
