#pragma once

// Which flow an ExportState describes: the developer export or creating a vistrel.
enum class ExportOperation { exportMedia, create };
