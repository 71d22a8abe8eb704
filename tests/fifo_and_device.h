// FIFOs and devices made in a test's own folder (never the machine's own),
// for the reads and saves that must refuse them.
#pragma once

#include <QFile>
#include <QString>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

enum class SpecialNode { Fifo, Device, LinkToDevice };

// Makes the node: a FIFO; a character device like the system's /dev/zero;
// or a link to one (the device beside it, with ".dev" added to its name).
// False where this system or user cannot make one.
inline bool makeSpecialNode(const QString& path, SpecialNode node) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    Q_UNUSED(node);
    return false;
#else
    auto device = [](const QString& at) {
        return ::mknod(QFile::encodeName(at).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;
    };
    QFile::remove(path);
    switch (node) {
    case SpecialNode::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case SpecialNode::Device:
        return device(path);
    case SpecialNode::LinkToDevice:
        return device(path + ".dev") && QFile::link(path + ".dev", path);
    }
    return false;
#endif
}

// Whether the path is still such a node (or a link), not a file put in its place.
inline bool isSpecialNode(const QString& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
           (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISLNK(info.st_mode));
#endif
}
