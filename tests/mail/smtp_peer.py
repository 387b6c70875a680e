"""A loopback SMTP server for the mail tests (aiosmtpd).

Prints "PORT <n>" once it listens on 127.0.0.1, then writes one JSON line per received
message to --out: the envelope, the decoded From, To and Subject, the header names, the
decoded body, and the login used.
"""
import argparse
import asyncio
import json
import ssl
import sys
from email import policy
from email.parser import BytesParser

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("--mode", choices=["starttls", "ssl", "plain"], required=True)
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--out", required=True)
parser.add_argument("--user", default="")
parser.add_argument("--password", default="")
parser.add_argument("--only-mechanism", choices=["LOGIN", "PLAIN"])
parser.add_argument("--refuse-rcpt", default="")
args = parser.parse_args()


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address == args.refuse_rcpt:
            return "550 5.1.1 No such mailbox here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        message = BytesParser(policy=policy.default).parsebytes(envelope.content)
        login = session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "from": str(message["From"]),
            "to": str(message["To"]),
            "subject": str(message["Subject"]),
            "headers": list(message.keys()),
            "body": message.get_content().replace("\r\n", "\n"),
            "login": login,
            "mechanism": session.auth_mechanism if hasattr(session, "auth_mechanism") else None,
        }
        with open(args.out, "a", encoding="utf-8") as out:
            out.write(json.dumps(record) + "\n")
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == args.user
          and auth_data.password.decode() == args.password)
    if ok:
        session.auth_mechanism = mechanism
    return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)


def context():
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(args.cert, args.key)
    return ctx


def factory():
    options = {}
    if args.user:
        options["authenticator"] = authenticator
        options["auth_require_tls"] = args.mode == "starttls"
        if args.only_mechanism:
            options["auth_exclude_mechanism"] = ["PLAIN" if args.only_mechanism == "LOGIN" else "LOGIN"]
    if args.mode == "starttls":
        options["tls_context"] = context()
        options["require_starttls"] = True
    return SMTP(Handler(), **options)


async def main():
    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, "127.0.0.1", 0, ssl=context() if args.mode == "ssl" else None)
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
