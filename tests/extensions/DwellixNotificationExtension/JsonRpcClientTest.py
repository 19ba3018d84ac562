#!/usr/bin/env python3
"""The staged extension program, driven by a JSON-RPC 2.0 client library that this project did
not write (aiorpcx, Debian's python3-aiorpcx).

Good requests go through the library's own connection, which pairs each answer with its
request and reads every notification; bad requests are sent as raw lines, and their answers are
read by the library's protocol reader. Every line the program sends must be valid JSON-RPC 2.0
to the library (it raises ProtocolError otherwise), and each answer must be the one expected.

    JsonRpcClientTest.py <program>
"""
import asyncio
import json
import socket
import subprocess
import sys

from aiorpcx import JSONRPCv2, JSONRPCConnection, Notification, Request, RPCError
from aiorpcx.jsonrpc import Response

PATIENCE = 20  # seconds; reaching it means a hang

PARSE_ERROR, INVALID_REQUEST, METHOD_NOT_FOUND, INVALID_PARAMS = -32700, -32600, -32601, -32602
MESSAGE_TOO_LARGE = -32000

REPORT = {"usageMinutes": 340, "pickups": 52, "mostUsed": "Mail"}
NOTIFICATION = {"$object": "notification",
                "request": {"identifier": "weekly-1",
                            "content": {"title": "Weekly report", "userInfo": {"weeklyReportData": REPORT}}}}

# Raw lines that are not good requests, with the code of the error answer each must get.
BAD_LINES = [
    ("not JSON", b"weekly report please", PARSE_ERROR),
    ("a number out of a double's range", b'{"jsonrpc":"2.0","id":1,"method":"$info","params":[1e400]}', PARSE_ERROR),
    ("a batch", b'[{"jsonrpc":"2.0","id":1,"method":"$info"}]', INVALID_REQUEST),
    ("an empty batch", b"[]", INVALID_REQUEST),
    ("another version", b'{"jsonrpc":"1.0","id":1,"method":"$info"}', INVALID_REQUEST),
    ("no version", b'{"id":1,"method":"$info"}', INVALID_REQUEST),
    ("an id that is an array", b'{"jsonrpc":"2.0","id":[1],"method":"$info"}', INVALID_REQUEST),
    ("parameters by name", b'{"jsonrpc":"2.0","id":1,"method":"didReceiveNotification:","params":{"n":1}}',
     INVALID_PARAMS),
    ("a line over the limit",
     b'{"jsonrpc":"2.0","id":1,"method":"$info","params":["' + b"x" * (1 << 20) + b'"]}', MESSAGE_TOO_LARGE),
]


class Failed(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failed(what)


class Channel:
    def __init__(self, program):
        self.socket, child = socket.socketpair()
        self.process = subprocess.Popen([program, "--channel-fd", str(child.fileno())], pass_fds=[child.fileno()],
                                        stdin=subprocess.DEVNULL)
        child.close()
        self.socket.settimeout(PATIENCE)
        self.lines = self.socket.makefile("rb")
        self.connection = JSONRPCConnection(JSONRPCv2)
        self.notifications = []

    def send(self, message):
        self.socket.sendall(message + b"\n")

    def next_line(self):
        line = self.lines.readline()
        expect(line.endswith(b"\n"), "the program closed the channel")
        return line[:-1]

    def receive(self, line):
        """Hands one line to the library's connection, and keeps the notifications it reads."""
        for item in self.connection.receive_message(line):
            expect(isinstance(item, Notification), f"the program sent a request of its own: {line[:200]!r}")
            expect(item.method.startswith("effect/") and isinstance(item.args, dict),
                   f"a notification that is not an effect: {line[:200]!r}")
            self.notifications.append(item)

    def call(self, method, args=()):
        """The result of a request sent through the library; an error answer raises RPCError."""
        message, answered = self.connection.send_request(Request(method, list(args)))
        self.send(message)
        while not answered.done():
            self.receive(self.next_line())
        return answered.result()

    def refused(self, method, args=()):
        try:
            self.call(method, args)
        except RPCError as error:
            return error
        raise Failed(f"{method} was answered with a result")

    def effect(self, kind, matches=lambda details: True):
        """The details of the first effect `kind` that `matches`, reading on until it comes."""
        while True:
            for item in self.notifications:
                if item.method == "effect/" + kind and matches(item.args):
                    return item.args
            self.receive(self.next_line())

    def answer_to_raw(self, line):
        """Sends a raw line; the library must read the program's next line as an error answer."""
        self.send(line)
        while True:
            reply = self.next_line()
            item, _ = JSONRPCv2.message_to_item(reply)
            if isinstance(item, Notification):
                self.receive(reply)
                continue
            expect(isinstance(item, Response) and isinstance(item.result, RPCError), f"not an error answer: {reply[:200]!r}")
            problem = json.loads(reply)["error"].get("data", {}).get("problem")
            expect(isinstance(problem, str), f"the error's data names no problem: {reply[:200]!r}")
            return item.result

    def close(self):
        self.socket.shutdown(socket.SHUT_WR)
        for line in self.lines:  # what is still on its way must be valid too
            expect(line.endswith(b"\n"), "a last line without its line feed")
            self.receive(line[:-1])
        return self.process.wait(timeout=PATIENCE)


def drive(program):
    channel = Channel(program)

    info = channel.call("$info")
    expect(info["program"] == "DwellixNotificationExtension", f"$info: {info}")
    expect(info["extensionPoint"] == "notification-content", f"$info: {info}")

    expect(channel.call("didReceiveNotification:", [NOTIFICATION]) is None, "didReceiveNotification: answers null")
    report = lambda details: details["presented"]["class"] == "GVWeeklyReportViewController"
    presentation = channel.effect("presentation", report)
    expect(presentation["presenter"]["class"] == "NotificationViewController", f"presentation: {presentation}")
    channel.effect("presentationCompleted", report)
    size = channel.effect("preferredContentSize")
    expect(size["size"] == {"width": 320.0, "height": 160.0 + 3 * 44.0}, f"preferredContentSize: {size}")
    channel.effect("layoutRequest")
    log = channel.effect("log")
    expect(log["text"] == "Parsing info for notification <private>", f"log: {log}")

    # A notification from the host is served, and gets no answer: the next answer is $info's.
    channel.notifications.clear()
    channel.send(channel.connection.send_notification(Notification("didReceiveNotification:", [NOTIFICATION])))
    channel.effect("presentation", report)
    expect(channel.call("$info")["program"] == "DwellixNotificationExtension", "$info after a notification")

    for method, args, code in [("mediaPlay", [], METHOD_NOT_FOUND), ("launchRockets:", [1], METHOD_NOT_FOUND),
                               ("class/mediaPlay", [], METHOD_NOT_FOUND), ("didReceiveNotification:", [], INVALID_PARAMS),
                               ("didReceiveNotification:", [{"weeklyReportData": 1}], INVALID_PARAMS)]:
        error = channel.refused(method, args)
        expect(error.code == code, f"{method}: code {error.code}, not {code} ({error.message})")

    for what, line, code in BAD_LINES:
        error = channel.answer_to_raw(line)
        expect(error.code == code, f"{what}: code {error.code}, not {code} ({error.message})")
        expect(channel.call("$info")["program"] == "DwellixNotificationExtension", f"$info after {what}")

    status = channel.close()
    expect(status == 0, f"the program ended with status {status}")
    expect(not channel.connection.pending_requests(), "requests left without an answer")


def main():
    asyncio.set_event_loop(asyncio.new_event_loop())  # the library's answers are futures of a loop
    try:
        drive(sys.argv[1])
    except Exception as failure:  # a Failed check, or the library's ProtocolError on a bad line
        print(f"FAILED: {type(failure).__name__}: {failure}", file=sys.stderr)
        return 1
    print("every answer and notification was valid JSON-RPC 2.0 to aiorpcx")
    return 0


if __name__ == "__main__":
    sys.exit(main())
