/*
 * Draws a response page into memory as PNG, SVG or PDF and stores the finished bytes at a path.
 * Each format builds its own PageScene with the aspect of the pixel size, then renders it over a
 * white ground. The scene holds text and charts, so the application object must exist first.
 * WritePageFile renders before it opens the output, and sets problem only when it returns false.
 */
#include "plot/page_file.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "base/replacement_file.h"
#include "plot/page_scene.h"

namespace korvane {

namespace {

// kPageSceneWidth is a double, so nothing is truncated: 1600 x 1200 gives 1200 scene units and 800
// x 400 gives 800. The width must not be zero.
double SceneHeight(PageSize size) { return kPageSceneWidth * size.height / size.width; }

}  // namespace

QImage RenderPageImage(const PageData& page, PageSize size) {
  QImage image(size.width, size.height, QImage::Format_RGB32);
  image.fill(Qt::white);
  PageScene scene(page, SceneHeight(size));
  QPainter painter(&image);
  scene.render(painter, QRectF(0.0, 0.0, size.width, size.height));
  return image;
}

QByteArray RenderPage(const PageData& page, PageFormat format, PageSize size) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (format) {
    case PageFormat::kPng: {
      // Light compression: a page of long sweeps compresses about a fifth less, in a third of the time.
      RenderPageImage(page, size).save(&buffer, "PNG", 80);
      break;
    }
    case PageFormat::kSvg: {
      QSvgGenerator generator;
      generator.setOutputDevice(&buffer);
      generator.setSize(QSize(size.width, size.height));
      generator.setViewBox(QRectF(0.0, 0.0, size.width, size.height));
      generator.setResolution(96);  // the nominal size in CSS pixels
      generator.setTitle(QString::fromStdString(page.title));
      generator.setDescription(QString::fromStdString(page.summary));
      PageScene scene(page, SceneHeight(size));
      // Declared after the scene and the generator, so it is destroyed first; that ends the
      // painting and completes the SVG in buffer before bytes is returned.
      QPainter painter(&generator);
      painter.fillRect(QRectF(0.0, 0.0, size.width, size.height), Qt::white);
      scene.render(painter, QRectF(0.0, 0.0, size.width, size.height));
      break;
    }
    case PageFormat::kPdf: {
      QPdfWriter writer(&buffer);
      writer.setTitle(QString::fromStdString(page.title));
      writer.setCreator(QStringLiteral("KORVANE"));
      // The width is fixed and the height follows the aspect: 1600 x 1200 asks for 222.75 mm.
      writer.setPageSize(QPageSize(QSizeF(297.0, 297.0 * size.height / size.width), QPageSize::Millimeter));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      writer.setResolution(300);
      PageScene scene(page, SceneHeight(size));
      QPainter painter(&writer);
      // The writer measures in dots, so this is read after the page size, margins and resolution
      // are set; 297 mm at 300 dpi is about 3508 dots.
      const QRectF target(0.0, 0.0, writer.width(), writer.height());
      painter.fillRect(target, Qt::white);
      scene.render(painter, target);
      break;
    }
  }
  return bytes;
}

bool WritePageFile(const PageData& page, const std::string& path, PageFormat format, PageSize size,
                   std::string& problem) {
  const QByteArray bytes = RenderPage(page, format, size);
  ReplacementFile file;
  if (!file.Open(path)) {
    problem = CannotCreateText("plot file", path, file.readOnly());
    return false;
  }
  // The tests run in order: an empty rendering is never written, and Commit is reached only after
  // a complete Write.
  if (bytes.isEmpty() || !file.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) ||
      !file.Commit()) {
    problem = "Error writing the plot file\n" + path;
    return false;
  }
  return true;
}

}  // namespace korvane
