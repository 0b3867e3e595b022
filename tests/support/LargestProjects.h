#pragma once
// The largest project of every device type that has a configuration image: every table of the
// image full (2047 BACnet objects, 10 BBMD peers, and the model's own tables at their capacity),
// and a ParGen.xml holding every key the image readers know. The M-Bus models get a network of
// 250 meters with seven variables each (for device type 21, 32 of them wireless), the M-Bus
// master models 250 devices over five templates of twenty variables.
//
// The files are generated, always the same bytes for the same device type, so a test can pin
// the image each type builds from them and a benchmark can time the build against parsing the
// same files.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace testing_support::largest {

// The device types that build an image, in ascending order.
const std::vector<int32_t>& imageTypes();

// Writes the largest project of the workspace's device type into its `Project_Dir` (which must
// exist): sets the project's file paths (and, for the M-Bus master models, `Template_Dir` to
// the project's TEMPLATE folder) and creates the `bin` folder. Returns every file the build
// reads, templates included. Aborts on a file that cannot be written.
QStringList writeLargestProject();

} // namespace testing_support::largest
