"""A real SMTP server for the mail tests, on 127.0.0.1 only.

Prints "READY <port>" once it listens, records every line the client sends
(after decryption) and every message it accepts into --record, and ends by
itself after --lifetime seconds at the latest.

Records:
  dialogue-<n>.txt   one line per client line of connection n, prefixed
                     "plain: " or "tls: "; "tls-version: <v>" once encrypted
  message-<n>/       from, rcpt (one per line), raw, subject (decoded),
                     body (decoded bytes), headers (names, one per line)
"""

import argparse
import asyncio
import email
import email.policy
import itertools
import os
import socket
import ssl
import struct
import sys

from aiosmtpd.smtp import SMTP, AuthResult

connections = itertools.count(1)
messages = itertools.count(1)


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--record", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--lifetime", type=float, default=120)
    parser.add_argument("--tls", default="starttls",
                        choices=["starttls", "implicit", "none", "refuse-starttls"])
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--tls-min", default="1.2", choices=["1.2", "1.3"])
    parser.add_argument("--auth", default="login", choices=["login", "plain", "none"])
    parser.add_argument("--auth-required", action="store_true")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--echo-credentials", action="store_true")
    parser.add_argument("--refuse-rcpt", action="append", default=[])
    parser.add_argument("--behaviour", default="normal",
                        choices=["normal", "silent", "drop", "close"])
    parser.add_argument("--reply-delay", type=float, default=0)
    parser.add_argument("--mute-after", default="")
    return parser.parse_args()


class Recorder:
    """Writes the client's lines of one connection as they arrive."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "dialogue-%d.txt" % next(connections))
        self.pending = b""
        open(self.path, "wb").close()

    def note(self, text):
        with open(self.path, "ab") as out:
            out.write(text.encode() + b"\n")

    def feed(self, data, encrypted):
        self.pending += data
        *lines, self.pending = self.pending.split(b"\n")
        with open(self.path, "ab") as out:
            for line in lines:
                out.write((b"tls: " if encrypted else b"plain: ") + line.rstrip(b"\r") + b"\n")
        return [line.rstrip(b"\r") for line in lines]


def save_message(folder, envelope):
    target = os.path.join(folder, "message-%d" % next(messages))
    os.makedirs(target + ".part")
    raw = envelope.original_content or envelope.content
    parsed = email.message_from_bytes(raw, policy=email.policy.default)
    files = {
        "from": (envelope.mail_from or "").encode(),
        "rcpt": "".join(r + "\n" for r in envelope.rcpt_tos).encode(),
        "raw": raw,
        "subject": str(parsed["subject"] or "").encode(),
        "body": parsed.get_payload(decode=True) or b"",
        "headers": "".join(k + "\n" for k in parsed.keys()).encode(),
    }
    for name, content in files.items():
        with open(os.path.join(target + ".part", name), "wb") as out:
            out.write(content)
    os.rename(target + ".part", target)


class Handler:
    def __init__(self, args):
        self.args = args

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        if self.args.auth == "none":
            responses = [r for r in responses if not r[4:].upper().startswith("AUTH")]
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.args.refuse_rcpt:
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        save_message(self.args.record, envelope)
        return "250 2.0.0 Ok: queued"


def make_authenticator(args):
    def authenticator(server, session, envelope, mechanism, auth_data):
        login = auth_data.login.decode(errors="replace")
        password = auth_data.password.decode(errors="replace")
        if login == args.user and password == args.password:
            return AuthResult(success=True)
        message = "535 5.7.8 Authentication credentials invalid"
        if args.echo_credentials:
            message += " for %s/%s" % (login, password)
        return AuthResult(success=False, handled=False, message=message)
    return authenticator


class RecordingSMTP(SMTP):
    """aiosmtpd's server, recording decrypted client lines, with optional
    delays before each reply and a point after which it answers nothing."""

    def __init__(self, args, handler, implicit, **kwargs):
        super().__init__(handler, **kwargs)
        self.args = args
        self.implicit = implicit
        self.recorder = Recorder(args.record)
        self.muted = False
        self.in_reply = False

    def connection_made(self, transport):
        super().connection_made(transport)
        ssl_object = None
        if self._tls_protocol is not None:
            ssl_object = self._tls_protocol._extra.get("ssl_object")
        elif self.implicit:
            ssl_object = transport.get_extra_info("ssl_object")
        if ssl_object is not None:
            self.recorder.note("tls-version: " + ssl_object.version())

    def data_received(self, data):
        encrypted = self.implicit or self._tls_protocol is not None
        for line in self.recorder.feed(data, encrypted):
            command = line.split(b" ")[0].upper().decode(errors="replace")
            if self.args.mute_after and command == self.args.mute_after:
                self.muted = True
        super().data_received(data)

    async def push(self, status):
        if self.muted:
            return
        if self.args.reply_delay and not self.in_reply:
            await asyncio.sleep(self.args.reply_delay)
        text = status if isinstance(status, str) else status.decode()
        self.in_reply = len(text) > 3 and text[3] == "-"
        await super().push(status)

    async def smtp_STARTTLS(self, arg):
        if self.args.tls == "refuse-starttls":
            await self.push("454 4.7.0 TLS not available due to temporary reason")
            return
        await super().smtp_STARTTLS(arg)


def tls_context(args):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    if args.tls_min == "1.3":
        context.minimum_version = ssl.TLSVersion.TLSv1_3
    return context


def smtp_factory(args):
    context = tls_context(args) if args.tls != "none" else None
    exclude = {"login": [], "plain": ["LOGIN"], "none": ["LOGIN", "PLAIN"]}[args.auth]

    def factory():
        return RecordingSMTP(
            args, Handler(args), args.tls == "implicit",
            hostname="test.invalid",
            tls_context=context if args.tls in ("starttls", "refuse-starttls") else None,
            require_starttls=args.tls == "starttls",
            # Implicit TLS is encrypted from the start; aiosmtpd only knows STARTTLS.
            auth_require_tls=args.tls in ("starttls", "refuse-starttls"),
            auth_required=args.auth_required,
            auth_exclude_mechanism=exclude,
            authenticator=make_authenticator(args),
            loop=asyncio.get_running_loop())
    return factory, (context if args.tls == "implicit" else None)


async def misbehave(args, reader, writer):
    recorder = Recorder(args.record)
    if args.behaviour == "silent":
        await asyncio.sleep(args.lifetime)
        return
    writer.write(b"220 test.invalid ESMTP\r\n")
    await writer.drain()
    recorder.feed(await reader.readline(), False)
    if args.behaviour == "drop":
        # A reset rather than an orderly close.
        writer.get_extra_info("socket").setsockopt(
            socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    writer.close()


async def main():
    args = parse_args()
    loop = asyncio.get_running_loop()
    if args.behaviour == "normal":
        factory, context = smtp_factory(args)
        server = await loop.create_server(factory, "127.0.0.1", args.port, ssl=context)
    else:
        server = await asyncio.start_server(
            lambda r, w: misbehave(args, r, w), "127.0.0.1", args.port)
    print("READY %d" % server.sockets[0].getsockname()[1], flush=True)
    await asyncio.sleep(args.lifetime)


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        pass
    sys.exit(0)
