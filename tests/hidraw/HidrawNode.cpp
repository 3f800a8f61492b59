/*
 * Emulates the Linux hidraw node of a USB HID device inside a umockdev testbed. plug() adds a
 * sysfs tree of USB device, interface, HID device and hidraw node, takes the pseudo terminal
 * umockdev creates for /dev/hidrawN, opens its other end as a reader, links /sys/dev/char to the
 * node and attaches the ioctl, read and write handlers. A host's writes are checked and their
 * payload handed to the output handler; pushInput writes device-to-host reports into the master,
 * and handleRead takes them back from the reader one whole report at a time. m_ptyMutex guards
 * both descriptors and m_gone; once hangUp sets m_gone, every handler and pushInput refuse. udev
 * events are separate: announce() must be called around plug() and unplug().
 */
#include "HidrawNode.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <umockdev.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "MockEnvironment.h"

namespace hidraw {
namespace {

// Every node hangs under this one USB controller; the port string makes each device path distinct.
constexpr const char* kControllerPath = "/devices/pci0000:00/0000:00:14.0/usb1";
// The Linux bus type for USB (BUS_USB), used in HID_ID, the HID device's directory name and
// HIDIOCGRAWINFO.
constexpr uint16_t kBusUsb = 3;
constexpr int kReportWaitMs = 1000;  // the rest of a report already under way

// Instances count from 1 and minors from 0 over all nodes in the process, and each plug() takes
// new ones, so a replugged node gets a new /dev/hidrawN.
std::atomic<int> g_lastInstance{0};
std::atomic<int> g_nextMinor{0};

UMockdevTestbed* testbed() { return MockEnvironment::instance().testbed(); }

// Output longer than 255 characters is cut off by snprintf.
std::string format(const char* pattern, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

// Two uppercase hex digits per byte, e.g. {0xA1, 0x0F} gives "A10F".
std::string hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (uint8_t b : bytes) out += format("%02X", b);
  return out;
}

// The argument block of an ioctl, copied from the caller; written back by complete().
template <class T>
UMockdevIoctlData* argumentOf(UMockdevIoctlClient* client, T*& value) {
  // The argument is resolved as a block of sizeof(T) bytes at offset 0; value is null when it
  // cannot be resolved, and a non-null result must be unreferenced by the caller.
  UMockdevIoctlData* data = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(T), nullptr);
  value = data ? reinterpret_cast<T*>(data->data) : nullptr;
  return data;
}

}  // namespace

// One handler serves the node for its whole life and is reattached on each plug; the signals carry
// this, so the node must stay at its address.
HidrawNode::HidrawNode(UsbHidIdentity identity, NodePlace place, OutputHandler onOutput)
    : m_identity(std::move(identity)),
      m_place(std::move(place)),
      m_onOutput(std::move(onOutput)),
      m_handler(umockdev_ioctl_base_new()) {
  g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(&HidrawNode::onIoctl), this);
  g_signal_connect(m_handler, "handle-read", G_CALLBACK(&HidrawNode::onRead), this);
  g_signal_connect(m_handler, "handle-write", G_CALLBACK(&HidrawNode::onWrite), this);
}

HidrawNode::~HidrawNode() {
  if (m_plugged) unplug();
  g_object_unref(m_handler);
}

// Port "1-2" gives /devices/pci0000:00/0000:00:14.0/usb1/1-2, and the interface path appends
// /1-2:1.0.
std::string HidrawNode::usbSysPath() const { return format("%s/%s", kControllerPath, m_place.port.c_str()); }

std::string HidrawNode::interfaceSysPath() const { return usbSysPath() + "/" + m_place.port + ":1.0"; }

// Bus, ids and instance in uppercase hex, e.g. 0003:1234:5678.0001 for vendor 0x1234, product
// 0x5678 and instance 1.
std::string HidrawNode::hidSysPath() const {
  return format("%s/%04X:%04X:%04X.%04X", interfaceSysPath().c_str(), kBusUsb, m_identity.vendorId,
                m_identity.productId, m_instance);
}

// The only path here with the /sys prefix; unplug and linkCharDevice strip its first four
// characters.
std::string HidrawNode::hidrawSysPath() const { return format("/sys%s/hidraw/hidraw%d", hidSysPath().c_str(), m_minor); }

// USB device -> interface 0 (class HID) -> HID device with its report descriptor -> hidraw
// node. hidapi follows the node's "device" link to the HID device's uevent and descriptor and
// the USB device's string attributes; the "N:" line makes /dev/hidrawN a pseudo terminal.
std::string HidrawNode::sysfsTree() const {
  const UsbHidIdentity& id = m_identity;
  const std::string usb = usbSysPath(), hid = hidSysPath();
  const std::string name = id.manufacturer + " " + id.product;
  // Device numbers follow the instance, so two plugged nodes never share one.
  const int devnum = 1 + m_instance;
  std::string tree;
  tree += "P: " + usb + "\n";
  tree += "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n";
  tree += format("E: PRODUCT=%x/%x/%x\nE: BUSNUM=001\nE: DEVNUM=%03d\n", id.vendorId, id.productId, id.release, devnum);
  tree += format("A: idVendor=%04x\nA: idProduct=%04x\nA: bcdDevice=%04x\n", id.vendorId, id.productId, id.release);
  tree += format("A: busnum=1\nA: devnum=%d\nA: speed=12\n", devnum);
  tree += "A: manufacturer=" + id.manufacturer + "\nA: product=" + id.product + "\nA: serial=" + id.serial + "\n\n";

  tree += "P: " + interfaceSysPath() + "\n";
  tree += "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\n";
  tree += "A: bInterfaceNumber=00\nA: bInterfaceClass=03\nA: bInterfaceSubClass=00\nA: bInterfaceProtocol=00\n\n";

  tree += "P: " + hid + "\n";
  tree += "E: SUBSYSTEM=hid\nE: DRIVER=hid-generic\n";
  tree += format("E: HID_ID=%04X:%08X:%08X\n", kBusUsb, id.vendorId, id.productId);
  tree += "E: HID_NAME=" + name + "\n";
  // The text after the port's first '-' goes into HID_PHYS: "1-2" gives usb-0000:00:14.0-2/input0;
  // a port without '-' is used whole.
  tree += "E: HID_PHYS=usb-0000:00:14.0-" + m_place.port.substr(m_place.port.find('-') + 1) + "/input0\n";
  tree += "E: HID_UNIQ=" + id.serial + "\n";
  tree += "H: report_descriptor=" + hex(id.reportDescriptor) + "\n\n";

  tree += "P: " + hid + format("/hidraw/hidraw%d\n", m_minor);
  tree += format("E: SUBSYSTEM=hidraw\nE: DEVNAME=%s\n", m_devNode.c_str());
  // From hidraw/hidrawN, three levels up reaches the interface directory, and the HID device's
  // name leads back down into it.
  tree += format("L: device=../../../%04X:%04X:%04X.%04X\n", kBusUsb, id.vendorId, id.productId, m_instance);
  tree += format("N: hidraw%d\n", m_minor);
  return tree;
}

// hidapi fstat()s its open descriptor (the pseudo terminal, which the preload does not hide)
// and asks libudev for /sys/dev/char/<major:minor>: that must lead back to this node, with a
// matching "dev", or the string getters fail.
bool HidrawNode::linkCharDevice() {
  struct stat st {};
  // The host-side end of the pseudo terminal supplies the real major and minor numbers that the
  // sysfs entries must match.
  if (stat(ptsname(m_master), &st) != 0) return false;
  const std::string majorMinor = format("%u:%u", major(st.st_rdev), minor(st.st_rdev));
  const std::string sysNode = hidrawSysPath();
  umockdev_testbed_set_attribute(testbed(), sysNode.c_str(), "dev", majorMinor.c_str());
  umockdev_testbed_set_property_int(testbed(), sysNode.c_str(), "MAJOR", int(major(st.st_rdev)));
  umockdev_testbed_set_property_int(testbed(), sysNode.c_str(), "MINOR", int(minor(st.st_rdev)));

  gchar* sysDir = umockdev_testbed_get_sys_dir(testbed());
  const std::string charDir = std::string(sysDir) + "/dev/char";
  g_free(sysDir);
  if (g_mkdir_with_parents(charDir.c_str(), 0755) != 0) return false;
  m_charLink = charDir + "/" + majorMinor;
  // A link left by an earlier node with the same numbers is replaced.
  unlink(m_charLink.c_str());
  // "/sys/devices/..." becomes "../../devices/...", relative to the sys/dev/char directory.
  return symlink(("../.." + sysNode.substr(4)).c_str(), m_charLink.c_str()) == 0;
}

// An already plugged node returns at once without renumbering; a failure after m_plugged is set
// leaves it set, so unplug or the destructor tears down the partial state.
bool HidrawNode::plug() {
  if (m_plugged) return true;
  m_instance = ++g_lastInstance;
  m_minor = g_nextMinor++;
  m_devNode = format("/dev/hidraw%d", m_minor);
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(testbed(), sysfsTree().c_str(), &error)) {
    std::fprintf(stderr, "hidraw: cannot add the device: %s\n", error ? error->message : "?");
    if (error) g_error_free(error);
    return false;
  }
  m_plugged = true;

  int master = umockdev_testbed_get_dev_fd(testbed(), m_devNode.c_str());
  if (master < 0) return false;
  // A full input queue drops reports (as hidraw's ring does) instead of stalling the worker.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  // The reader end is nonblocking so handleRead never stalls, and NOCTTY keeps it from becoming
  // this process's controlling terminal.
  int reader = open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (reader < 0) return false;
  termios raw{};
  if (tcgetattr(reader, &raw) == 0) {
    // Raw mode passes report bytes through the line discipline unchanged, with no echo or
    // translation of control bytes.
    cfmakeraw(&raw);
    tcsetattr(reader, TCSANOW, &raw);
  }
  {
    // pushInput, handleRead and hangUp reach these descriptors under the same lock.
    std::lock_guard guard(m_ptyMutex);
    m_master = master;
    m_reader = reader;
  }
  if (!linkCharDevice()) return false;
  // The handler is attached last, so requests are only served once the pseudo terminal and char
  // link exist.
  if (!umockdev_testbed_attach_ioctl(testbed(), m_devNode.c_str(), m_handler, &error)) {
    std::fprintf(stderr, "hidraw: cannot attach to %s: %s\n", m_devNode.c_str(), error ? error->message : "?");
    if (error) g_error_free(error);
    return false;
  }
  // A replugged node serves requests again.
  m_gone = false;
  return true;
}

void HidrawNode::hangUp() {
  std::lock_guard guard(m_ptyMutex);
  // Set first, under the lock, so pushInput and handleRead stop using the descriptors before they
  // change.
  m_gone = true;
  if (m_master >= 0) {
    // umockdev owns the master descriptor and closes it later; putting /dev/null in its place
    // drops the last reference to the master, so the host's side sees the hang-up now.
    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull >= 0) {
      dup2(devNull, m_master);
      close(devNull);
    }
    m_master = -1;
  }
  if (m_reader >= 0) close(m_reader);
  m_reader = -1;
}

void HidrawNode::unplug() {
  if (!m_plugged) return;
  // Hanging up before detaching makes requests still in flight fail instead of reaching closed
  // descriptors.
  hangUp();
  umockdev_testbed_detach_ioctl(testbed(), m_devNode.c_str(), nullptr);
  if (!m_charLink.empty()) unlink(m_charLink.c_str());
  m_charLink.clear();
  // Children first: umockdev removes only the given device's own bus and class links.
  for (const std::string& path : {hidrawSysPath().substr(4), hidSysPath(), interfaceSysPath(), usbSysPath()})
    umockdev_testbed_remove_device(testbed(), ("/sys" + path).c_str());
  gchar* root = umockdev_testbed_get_root_dir(testbed());
  unlink((std::string(root) + m_devNode).c_str());  // left behind by umockdev
  g_free(root);
  m_plugged = false;
}

// Raises a udev event for the hidraw node only; callers choose "add" or "remove" and their order
// relative to plug and unplug.
void HidrawNode::announce(const char* action) {
  umockdev_testbed_uevent(testbed(), hidrawSysPath().c_str(), action);
}

// Exactly kReportSize bytes are taken from report; after hang-up the report is dropped.
void HidrawNode::pushInput(const unsigned char* report) {
  std::lock_guard guard(m_ptyMutex);
  if (m_gone || m_master < 0) return;
  ssize_t written = write(m_master, report, kReportSize);
  (void)written;  // a full queue loses the report
}

// One report of the pseudo terminal's byte stream; the bytes of one write arrive together, the
// wait only covers the moment they are under way.
bool HidrawNode::readWholeReport(unsigned char* report) {
  // Called from handleRead with m_ptyMutex held.
  std::size_t got = 0;
  while (got < kReportSize) {
    ssize_t n = read(m_reader, report + got, kReportSize - got);
    if (n > 0) {
      got += std::size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Nothing read yet means no report is queued, and any error other than EAGAIN ends the read; a
    // partial report waits below for the rest.
    if (got == 0 || (n < 0 && errno != EAGAIN)) return false;
    pollfd waiting{m_reader, POLLIN, 0};
    // A timeout drops the partial bytes already read.
    if (poll(&waiting, 1, kReportWaitMs) <= 0) return false;
  }
  return true;
}

int HidrawNode::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
  static_cast<HidrawNode*>(self)->handleIoctl(client);
  // TRUE tells umockdev the request was handled here.
  return TRUE;
}

int HidrawNode::onRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
  static_cast<HidrawNode*>(self)->handleRead(client);
  return TRUE;
}

int HidrawNode::onWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
  static_cast<HidrawNode*>(self)->handleWrite(client);
  return TRUE;
}

// The hidraw ioctls a host issues at open and for identification; others are not supported.
void HidrawNode::handleIoctl(UMockdevIoctlClient* client) {
  if (m_gone) {
    umockdev_ioctl_client_complete(client, -1, ENODEV);
    return;
  }
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  const std::vector<uint8_t>& descriptor = m_identity.reportDescriptor;
  UMockdevIoctlData* data = nullptr;
  if (request == HIDIOCGRDESCSIZE) {
    int* size = nullptr;
    data = argumentOf(client, size);
    if (size) *size = int(descriptor.size());
  } else if (request == HIDIOCGRDESC) {
    hidraw_report_descriptor* out = nullptr;
    data = argumentOf(client, out);
    if (out) {
      // A size beyond HID_MAX_DESCRIPTOR_SIZE fails with EINVAL, and the resolved data is released
      // before returning.
      if (out->size > HID_MAX_DESCRIPTOR_SIZE) {  // the kernel checks the caller's size
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        g_object_unref(data);
        return;
      }
      // At most the descriptor's length is copied, and the copied size is written back into
      // out->size.
      out->size = std::min<uint32_t>(out->size, uint32_t(descriptor.size()));
      std::memcpy(out->value, descriptor.data(), out->size);
    }
  } else if (request == HIDIOCGRAWINFO) {
    hidraw_devinfo* info = nullptr;
    data = argumentOf(client, info);
    if (info) *info = hidraw_devinfo{kBusUsb, __s16(m_identity.vendorId), __s16(m_identity.productId)};
  } else {
    // Unknown requests fail with ENOTTY; nothing was resolved, so nothing needs releasing.
    umockdev_ioctl_client_complete(client, -1, ENOTTY);
    return;
  }
  // An argument that could not be resolved fails with EFAULT.
  umockdev_ioctl_client_complete(client, data ? 0 : -1, data ? 0 : EFAULT);
  if (data) g_object_unref(data);
}

void HidrawNode::handleRead(UMockdevIoctlClient* client) {
  UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
  unsigned char report[kReportSize];
  bool have = false;
  {
    std::lock_guard guard(m_ptyMutex);
    if (m_gone) {
      umockdev_ioctl_client_complete(client, -1, EIO);
      return;
    }
    have = readWholeReport(report);
  }
  if (!have) {
    // No queued report gives EAGAIN, which a nonblocking host read sees as no data.
    umockdev_ioctl_client_complete(client, -1, EAGAIN);
    return;
  }
  // A negative buffer length counts as 0; a buffer shorter than a report gets only its first
  // bytes, and the count copied is the result.
  std::size_t n = std::min<std::size_t>(std::size_t(std::max(buffer->data_len, 0)), kReportSize);
  std::memcpy(buffer->data, report, n);
  umockdev_ioctl_client_complete(client, long(n), 0);
}

void HidrawNode::handleWrite(UMockdevIoctlClient* client) {
  UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
  if (m_gone) {
    umockdev_ioctl_client_complete(client, -1, ENODEV);
    return;
  }
  // Only writes of exactly kWriteSize bytes starting with report id 0 are taken; every other write
  // is counted in m_refusedWrites and fails with EINVAL.
  if (buffer->data_len != int(kWriteSize) || buffer->data[0] != 0) {
    ++m_refusedWrites;
    umockdev_ioctl_client_complete(client, -1, EINVAL);
    return;
  }
  // The handler sees the payload after the report id byte; returning false makes the write fail as
  // if the device had gone.
  if (m_onOutput(buffer->data + 1))
    umockdev_ioctl_client_complete(client, long(kWriteSize), 0);
  else
    umockdev_ioctl_client_complete(client, -1, ENODEV);
}

}  // namespace hidraw
