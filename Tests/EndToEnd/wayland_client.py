"""A Wayland client of the walk's own, written to the wire protocol directly (Debian 12 packages no Python binding
for Wayland): the compositor's outputs as it announces them, and keys typed through KWin's fake input
(org_kde_kwin_fake_input), which gives the seat a keyboard for as long as the connection stays."""

import socket
import struct

# Linux input event codes of the keys the walks press.
KEY_CODES = {"Escape": 1, "Tab": 15, "Return": 28, "Shift_L": 42, "space": 57}

DISPLAY = 1
# Requests and events by opcode, as the protocols number them.
DISPLAY_SYNC, DISPLAY_GET_REGISTRY = 0, 1
DISPLAY_ERROR = 0
REGISTRY_BIND = 0
REGISTRY_GLOBAL = 0
CALLBACK_DONE = 0
OUTPUT_GEOMETRY, OUTPUT_MODE, OUTPUT_NAME = 0, 1, 4
MODE_CURRENT = 1
FAKE_INPUT_AUTHENTICATE, FAKE_INPUT_KEYBOARD_KEY = 0, 10


class WaylandError(Exception):
    pass


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def read_string(body, at):
    """The string at `at` and the offset past it."""
    length, = struct.unpack_from("<I", body, at)
    return body[at + 4:at + 4 + length - 1].decode(), at + 4 + (length + 3) // 4 * 4


class Connection:
    def __init__(self, path):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.settimeout(30)
        self.socket.connect(path)
        self.last_id = DISPLAY
        self.received = b""
        self.handlers = {}  # object id: function(opcode, body)
        self.globals = {}  # interface: (name, version)
        self.registry = self.new_id()
        self.send(DISPLAY, DISPLAY_GET_REGISTRY, struct.pack("<I", self.registry))
        self.handlers[self.registry] = self.on_global
        self.roundtrip()

    def new_id(self):
        self.last_id += 1
        return self.last_id

    def send(self, target, opcode, body=b""):
        self.socket.sendall(struct.pack("<II", target, (8 + len(body)) << 16 | opcode) + body)

    def on_global(self, opcode, body):
        if opcode == REGISTRY_GLOBAL:
            name, = struct.unpack_from("<I", body)
            interface, at = read_string(body, 4)
            version, = struct.unpack_from("<I", body, at)
            self.globals.setdefault(interface, []).append((name, version))

    def bind(self, interface, version, handler=None):
        """A new object for each global of the interface."""
        bound = []
        for name, offered in self.globals.get(interface, []):
            if offered < version:
                raise WaylandError(f"{interface} is version {offered}, not {version}")
            new = self.new_id()
            self.send(self.registry, REGISTRY_BIND, struct.pack("<I", name) + string(interface) +
                      struct.pack("<II", version, new))
            if handler:
                self.handlers[new] = lambda opcode, body, new=new: handler(new, opcode, body)
            bound.append(new)
        return bound

    def roundtrip(self):
        """Sends a sync and handles every event until its answer: all the earlier requests are done by then."""
        callback = self.new_id()
        self.send(DISPLAY, DISPLAY_SYNC, struct.pack("<I", callback))
        while True:
            while len(self.received) >= 8:
                sender, word = struct.unpack_from("<II", self.received)
                size, opcode = word >> 16, word & 0xffff
                if len(self.received) < size:
                    break
                body, self.received = self.received[8:size], self.received[size:]
                if sender == DISPLAY and opcode == DISPLAY_ERROR:
                    _, code = struct.unpack_from("<II", body)
                    raise WaylandError(f"error {code}: {read_string(body, 8)[0]}")
                if sender == callback and opcode == CALLBACK_DONE:
                    return
                if sender in self.handlers:
                    self.handlers[sender](opcode, body)
            chunk = self.socket.recv(65536)
            if not chunk:
                raise WaylandError("the compositor closed the connection")
            self.received += chunk

    def close(self):
        self.socket.close()


def outputs(path):
    """The compositor's outputs as (name, x, y, width, height), left to right."""
    connection = Connection(path)
    found = {}

    def on_output(output, opcode, body):
        entry = found.setdefault(output, ["", 0, 0, 0, 0])
        if opcode == OUTPUT_GEOMETRY:
            entry[1:3] = struct.unpack_from("<ii", body)
        elif opcode == OUTPUT_MODE:
            flags, width, height = struct.unpack_from("<Iii", body)
            if flags & MODE_CURRENT:
                entry[3:5] = width, height
        elif opcode == OUTPUT_NAME:
            entry[0] = read_string(body, 0)[0]

    connection.bind("wl_output", 4, on_output)
    connection.roundtrip()
    connection.close()
    return sorted((tuple(entry) for entry in found.values()), key=lambda output: (output[1], output[2]))


class FakeKeyboard:
    """KWin's fake input device: a keyboard of the seat from the first request on, whose keys KWin sends to the
    window that has the focus, as a real keyboard's."""

    def __init__(self, path):
        self.connection = Connection(path)
        if "org_kde_kwin_fake_input" not in self.connection.globals:
            raise WaylandError("the compositor offers no org_kde_kwin_fake_input")
        self.device, = self.connection.bind("org_kde_kwin_fake_input", 4)
        self.connection.send(self.device, FAKE_INPUT_AUTHENTICATE, string("Brevora's walk") + string("typing keys"))
        self.connection.roundtrip()

    def key(self, name, pressed):
        self.connection.send(self.device, FAKE_INPUT_KEYBOARD_KEY, struct.pack("<II", KEY_CODES[name], int(pressed)))
        self.connection.roundtrip()

    def close(self):
        self.connection.close()
