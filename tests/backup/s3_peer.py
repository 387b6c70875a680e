#!/usr/bin/python3
"""A loopback S3 peer for the backup tests, checking every signature with botocore.

  s3_peer.py sign HOST REGION BUCKET KEY KEY_ID SECRET PAYLOAD_HASH AMZ_DATE
      prints botocore's Authorization header for that PUT.
  s3_peer.py serve CERT KEYFILE STORE_DIR KEY_ID SECRET
      HTTPS on 127.0.0.1 (ephemeral port, printed as "port N"); each PUT's signature is
      recomputed from what arrived; a mismatch, a wrong key id or a body whose hash differs
      from x-amz-content-sha256 gets 403 with an XML error, a good PUT is stored as
      STORE_DIR/<bucket>/<key> and answered 200.
"""
import hashlib
import http.server
import os
import ssl
import sys

from botocore.auth import S3SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials


def botocore_authorization(host, region, bucket, key, key_id, secret, payload_hash, amz_date):
    request = AWSRequest(method="PUT", url=f"https://{host}/{bucket}/{key}", data=b"")
    request.headers["host"] = host
    request.headers["x-amz-content-sha256"] = payload_hash
    request.headers["X-Amz-Date"] = amz_date
    request.context["timestamp"] = amz_date
    auth = S3SigV4Auth(Credentials(key_id, secret), "s3", region)
    canonical = auth.canonical_request(request)
    string_to_sign = auth.string_to_sign(request, canonical)
    signature = auth.signature(string_to_sign, request)
    scope = f"{amz_date[:8]}/{region}/s3/aws4_request"
    headers = auth.signed_headers(auth.headers_to_sign(request))
    return f"AWS4-HMAC-SHA256 Credential={key_id}/{scope}, SignedHeaders={headers}, Signature={signature}"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def refuse(self, why):
        body = f'<?xml version="1.0" encoding="UTF-8"?><Error><Code>SignatureDoesNotMatch</Code><Message>{why}</Message></Error>'.encode()
        self.send_response(403)
        self.send_header("Content-Type", "application/xml")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_PUT(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        server = self.server
        auth = self.headers.get("Authorization", "")
        try:
            credential = auth.split("Credential=", 1)[1].split(",", 1)[0]
            key_id, date, region, service, terminal = credential.split("/")
        except (IndexError, ValueError):
            return self.refuse("malformed Authorization")
        payload_hash = self.headers.get("x-amz-content-sha256", "")
        if hashlib.sha256(body).hexdigest() != payload_hash:
            return self.refuse("payload hash mismatch")
        if key_id != server.key_id:
            return self.refuse("unknown key id")
        path = self.path.lstrip("/")
        bucket, _, key = path.partition("/")
        expected = botocore_authorization(self.headers.get("host", ""), region, bucket, key, server.key_id,
                                          server.secret, payload_hash, self.headers.get("x-amz-date", ""))
        if expected != auth:
            return self.refuse("signature mismatch")
        target = os.path.join(server.store, bucket, key)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target + ".part", "wb") as out:
            out.write(body)
        os.replace(target + ".part", target)
        with open(os.path.join(server.store, "log"), "a") as log:
            log.write(f"{bucket}/{key} {len(body)} {self.headers.get('Content-Type', '')}\n")
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()


def serve(cert, keyfile, store, key_id, secret):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.store, server.key_id, server.secret = store, key_id, secret
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, keyfile)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(f"port {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    if sys.argv[1] == "sign":
        print(botocore_authorization(*sys.argv[2:10]))
    else:
        serve(*sys.argv[2:7])
