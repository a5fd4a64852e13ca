#!/usr/bin/python3
"""A real mail submission server for the mail tests, on aiosmtpd.

  smtp_server.py certs DIR
      writes a certificate authority (ca.pem) and, signed by it, a server
      certificate for localhost and 127.0.0.1 (server.pem, server.key) and one
      for another host (elsewhere.pem, elsewhere.key); and a self-signed one
      for localhost that no authority vouches for (selfsigned.pem/.key).

  smtp_server.py serve --cert PEM --key KEY [--no-starttls] --user U --password P --log FILE
      listens on a free port of 127.0.0.1, prints "ready PORT" once it takes
      connections, and writes a JSON line to FILE for each login attempt and
      each mail taken. It stops when its standard input closes.
"""
import argparse
import asyncio
import email
import email.header
import email.policy
import json
import os
import ssl
import subprocess
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_certs(out):
    def path(name):
        return os.path.join(out, name)

    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
            "-subj", "/CN=Corner Chess test authority",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign",
            "-keyout", path("ca.key"), "-out", path("ca.pem"))
    for name, names in (("server", "DNS:localhost,IP:127.0.0.1"),
                        ("elsewhere", "DNS:mail.elsewhere.example")):
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + name,
                "-keyout", path(name + ".key"), "-out", path(name + ".csr"))
        with open(path(name + ".ext"), "w") as ext:
            ext.write("subjectAltName=%s\nextendedKeyUsage=serverAuth\n" % names)
        openssl("x509", "-req", "-in", path(name + ".csr"), "-CA", path("ca.pem"),
                "-CAkey", path("ca.key"), "-CAcreateserial", "-days", "2",
                "-extfile", path(name + ".ext"), "-out", path(name + ".pem"))
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
            "-subj", "/CN=localhost",
            "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
            "-keyout", path("selfsigned.key"), "-out", path("selfsigned.pem"))


def serve(args):
    log = open(args.log, "a", buffering=1)

    def note(record):
        log.write(json.dumps(record) + "\n")

    def authenticator(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        login = auth_data.login.decode("utf-8", "replace")
        password = auth_data.password.decode("utf-8", "replace")
        ok = login == args.user and password == args.password
        note({"event": "auth", "mechanism": mechanism, "login": login, "ok": ok,
              "tls": server._tls_protocol is not None})
        if ok:
            return AuthResult(success=True, handled=True, auth_data=auth_data)
        return AuthResult(success=False, handled=False)

    def parsed(content):
        # What a mail reader makes of it, headers decoded and the body unwrapped.
        message = email.message_from_bytes(content, policy=email.policy.compat32)
        subject = message.get("Subject", "")
        return {
            "headers": [name for name, _ in message.items()],
            "subject": str(email.header.make_header(email.header.decode_header(subject))),
            "body": message.get_payload(decode=True).decode("utf-8", "replace"),
            "defects": [type(d).__name__ for d in message.defects],
        }

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            note({"event": "mail", "from": envelope.mail_from, "to": envelope.rcpt_tos,
                  "tls": server._tls_protocol is not None,
                  "login": session.authenticated,
                  "content": envelope.original_content.decode("utf-8", "replace"),
                  "parsed": parsed(envelope.original_content)})
            return "250 2.0.0 taken"

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    starttls = not args.no_starttls
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def protocol():
        return SMTP(Handler(), hostname="localhost",
                    tls_context=context if starttls else None,
                    require_starttls=starttls, auth_required=True,
                    # Without STARTTLS the server still offers to take a login in
                    # the clear, so a client that would send one is caught.
                    auth_require_tls=starttls, authenticator=authenticator)

    server = loop.run_until_complete(loop.create_server(protocol, "127.0.0.1", 0))
    port = server.sockets[0].getsockname()[1]
    print("ready %d" % port, flush=True)
    loop.add_reader(sys.stdin.fileno(), lambda: sys.stdin.buffer.read1(4096) or loop.stop())
    loop.run_forever()


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    certs = sub.add_parser("certs")
    certs.add_argument("dir")
    run = sub.add_parser("serve")
    run.add_argument("--cert", required=True)
    run.add_argument("--key", required=True)
    run.add_argument("--no-starttls", action="store_true")
    run.add_argument("--user", required=True)
    run.add_argument("--password", required=True)
    run.add_argument("--log", required=True)
    args = parser.parse_args()
    if args.command == "certs":
        make_certs(args.dir)
    else:
        serve(args)


if __name__ == "__main__":
    main()
