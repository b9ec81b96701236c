// SPDX-License-Identifier: GPL-3.0-or-later
// Run by the build: draws the program's pictures once and writes them as a C++
// source file that defines StoredPicture() (resources/StoredPictures.h), so
// that the program starts without drawing them.
// Usage: render_pictures <output .cpp>

#include "resources/PictureDrawing.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <utility>
#include <vector>

// QPixmap may be used only while a QGuiApplication exists, and most drawing functions below return
// pixmaps, so the application object comes first.
int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_pictures <output .cpp>\n");
        return 2;
    }
    // The names are the keys Pictures.cpp asks for: with one spelled differently here the lookup
    // gives a null image and the program draws that picture at run time. The position in the list
    // numbers the byte arrays, so "archive" becomes kBits0 and "program-64" kBits9.
    const std::vector<std::pair<QByteArray, QImage>> pictures{
        {"archive", DrawnArchivePicture().toImage()}, {"unarchive", DrawnUnarchivePicture().toImage()},
        {"self", DrawnSelfPicture().toImage()},       {"comment", DrawnCommentPicture().toImage()},
        {"exit", DrawnExitPicture().toImage()},       {"stepmark", DrawnStepMarkPicture().toImage()},
        {"program-16", DrawnProgramImage(16)},        {"program-32", DrawnProgramImage(32)},
        {"program-48", DrawnProgramImage(48)},        {"program-64", DrawnProgramImage(64)},
    };
    QByteArray out = "// Written by render_pictures (resources/render) when the program is built.\n"
                     "#include \"resources/StoredPictures.h\"\n\n#include <cstring>\n\nnamespace {\n\n";
    QByteArray table;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const QImage& image = pictures[i].second;
        out += "alignas(16) const uchar kBits" + QByteArray::number(qulonglong(i)) + "[] = {";
        // The size is bytesPerLine() times height(), so any padding at the end of a row is written
        // too; the table row carries bytesPerLine for that reason.
        const qsizetype size = image.sizeInBytes();
        for (qsizetype b = 0; b < size; ++b)
            out += (b % 24 ? "" : "\n    ") + QByteArray::number(image.constBits()[b]) + ',';
        out += "\n};\n\n";
        // The format goes out as the enum's number, so the program must be compiled with a Qt that
        // numbers QImage::Format as this one does.
        table += "    {\"" + pictures[i].first + "\", " + QByteArray::number(image.width()) + ", " +
                 QByteArray::number(image.height()) + ", " + QByteArray::number(image.bytesPerLine()) +
                 ", QImage::Format(" + QByteArray::number(int(image.format())) + "), kBits" +
                 QByteArray::number(qulonglong(i)) + "},\n";
    }
    // The generated function wraps the constant array without copying it, which holds because the
    // arrays live as long as the program.
    out += "struct Stored {\n    const char* name;\n    int width;\n    int height;\n    qsizetype "
           "bytesPerLine;\n"
           "    QImage::Format format;\n    const uchar* bits;\n};\n\n"
           "const Stored kStored[] = {\n" +
           table +
           "};\n\n} // namespace\n\n"
           "QImage StoredPicture(const char* name) {\n"
           "    for (const Stored& s : kStored)\n"
           "        if (std::strcmp(s.name, name) == 0)\n"
           "            return QImage(s.bits, s.width, s.height, s.bytesPerLine, s.format);\n"
           "    return QImage();\n}\n";
    QFile file(QString::fromLocal8Bit(argv[1]));
    // A short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "render_pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
