#include "shell/page_script.h"

#include "shell/dispatch/reply_deflate.h"
#include "shell/page_channel.h"

namespace brevlin::shell {

std::string script_safe_json(const Json& value) {
  const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<') out += "\\u003c";
    else if (c == '>') out += "\\u003e";
    else if (c == '&') out += "\\u0026";
    else if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
      out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string event_script(std::string_view event, const Json& payload) {
  return "window.__BREVLIN__&&window.__BREVLIN__.__emit(" + script_safe_json(Json(std::string(event))) + "," +
         script_safe_json(payload) + ");";
}

std::string bridge_script(std::string_view handler, std::string_view key, std::string_view invoke_url,
                          bool page_channel) {
  // The handler's postMessage resolves with the shell's reply, JSON text of {ok, value}.
  static constexpr std::string_view kBody = R"JS(
  // The page channel's function, when the page's process gave the page one: taken and
  // removed before any page script runs, like the key.
  const pageChannel = USE_CHANNEL && typeof window[CHANNEL] === 'function' ? window[CHANNEL] : null;
  delete window[CHANNEL];
  if (window.__BREVLIN__) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers[HANDLER];
  if (!channel) return;
  const answer = (text) => {
    const reply = JSON.parse(text);
    if (reply.ok) return reply.value;
    throw reply.value;
  };
  const message = (fields) => JSON.stringify(Object.assign({ key: KEY }, fields));
  const post = (fields) => channel.postMessage(message(fields)).then(answer);
  // Command calls carry whole data sets: over fetch their text reaches the shell and comes
  // back as bytes, where a script message would be converted on the window's thread.
  // Taken now, before any page script runs, like the channel: the key never passes through
  // a function the page could have replaced.
  const invokeUrl = INVOKE_URL;
  const fetchCall = window.fetch.bind(window);
  const reason = (error) => String(error && error.message !== undefined ? error.message : error);
  // A text of megabytes is encoded a slice at a time, a task each, where fetch would encode it
  // in one go and hold the page's thread for tens of milliseconds.
  const sliceChars = 1 << 20;
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const nextTask = () =>
    new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        channel.port1.close();
        resolve();
      };
      channel.port2.postMessage(null);
    });
  const bodyOf = async (text) => {
    if (text.length <= sliceChars) return text;
    // Room for text that is mostly ASCII; more is made when it is not.
    let bytes = new Uint8Array(text.length + (text.length >> 2));
    let size = 0;
    // The text may have just been put together in this task, and reading it makes it whole.
    await nextTask();
    for (let at = 0; at < text.length; ) {
      let end = Math.min(at + sliceChars, text.length);
      // Never between the halves of a surrogate pair, which would each become U+FFFD.
      const last = text.charCodeAt(end - 1);
      if (end < text.length && last >= 0xd800 && last <= 0xdbff) end += 1;
      const { read, written } = encoder.encodeInto(text.slice(at, end), bytes.subarray(size));
      size += written;
      at += read;
      if (at < end) {
        const larger = new Uint8Array(bytes.length * 2);
        larger.set(bytes.subarray(0, size));
        bytes = larger;
        continue;
      }
      await nextTask();
    }
    return bytes.subarray(0, size);
  };
  // A large reply comes deflated: it is inflated and decoded piece by piece while WebKit
  // delivers it, so that little is left to do once its last piece is in.
  const textOf = async (response) => {
    if (response.headers.get(ENCODING_HEADER) !== DEFLATED) return decoder.decode(await response.arrayBuffer());
    const reader = response.body
      .pipeThrough(new DecompressionStream(DEFLATED))
      .pipeThrough(new TextDecoderStream())
      .getReader();
    const pieces = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return pieces.join('');
      pieces.push(value);
    }
  };
  const valueOf = (reply) =>
    reply
      .catch((error) => Promise.reject(reason(error)))
      .then((response) => {
        if (!response.ok) return Promise.reject('bridge call failed: HTTP ' + response.status);
        // The body is the value itself: a text as it stands (no wrapper to parse around a
        // whole data set), anything else as JSON.
        const ok = response.headers.get(OUTCOME_HEADER) === 'ok';
        const asText = response.headers.get(FORM_HEADER) === 'text';
        return textOf(response).then((text) => {
          const value = asText ? text : JSON.parse(text);
          if (ok) return value;
          throw value;
        });
      });
  const postBody = (headers, body) => fetchCall(invokeUrl, { method: 'POST', cache: 'no-store', headers, body });
  // WebKit copies a request's body on the page's thread in one go, tens of milliseconds for a
  // save's megabytes, and so does the page channel when it puts a text in its memory file: a
  // text call's larger text goes as parts, a request (or channel call) and a task each, in
  // order. The shell answers each earlier part once it has it, and the last with the call's
  // reply. `sendPart(part, bytes)` sends one ("call/index/count") and gives its value.
  const partBytes = PART_BYTES;
  let lastCall = 0;
  const inParts = async (bytes, sendPart) => {
    const call = ++lastCall;
    const count = Math.ceil(bytes.length / partBytes);
    const values = [];
    for (let index = 0; index < count; index++) {
      await nextTask();
      const part = bytes.subarray(index * partBytes, (index + 1) * partBytes);
      values.push(sendPart(call + '/' + index + '/' + count, part));
    }
    return values;
  };
  const isLarge = (body) => body instanceof Uint8Array && body.length > partBytes;
  // Calls leave in the order they were made (a load sent after a save must see it), also
  // while an earlier call's body is still being encoded or sent in parts. `leave(body)` sends
  // a call once its body is ready and gives its values: one for each request it took, the
  // call's own the last.
  let lastSent = Promise.resolve();
  const inOrder = (body, leave) => {
    const sent = lastSent.then(() => body).then(async (ready) => ({ values: await leave(ready) }));
    lastSent = sent.then(() => undefined, () => undefined);
    return sent
      .then(async ({ values }) => {
        // The first failure is the call's; the last value, when every part is in, its value.
        values.forEach((value) => value.catch(() => undefined));
        for (const earlier of values.slice(0, -1)) await earlier;
        return values[values.length - 1];
      }, (error) => Promise.reject(reason(error)));
  };
  // `headersOf(part)` gives a request's headers, for a part of a text call or (with null) for
  // a whole call.
  const request = (headersOf, body) =>
    inOrder(body, (ready) =>
      isLarge(ready)
        ? inParts(ready, (part, bytes) => valueOf(postBody(headersOf(part), bytes)))
        : [valueOf(postBody(headersOf(null), ready))]);
  // Calls over the page channel, with their arguments written out (spreading them would run
  // the page's array iterator over the key). A reply is the value's text (or its UTF-8 bytes)
  // or JSON.
  const channelReply = (resolve, reject) => (ok, form, reply) => {
    try {
      const text = typeof reply === 'string' ? reply : decoder.decode(reply);
      const value = form === 'text' ? text : JSON.parse(text);
      if (ok) resolve(value);
      else reject(value);
    } catch (error) {
      reject(reason(error));
    }
  };
  const channelCall = (text) => new Promise((resolve, reject) => pageChannel(channelReply(resolve, reject), text));
  const channelTextCall = (name, argument, part, bytes) =>
    new Promise((resolve, reject) => pageChannel(channelReply(resolve, reject), KEY, name, argument, part, bytes));
  // A text call's text goes over the channel as its UTF-8 bytes, a long one encoded in slices.
  const bytesOf = (text) => (text.length <= sliceChars ? encoder.encode(text) : bodyOf(text));
  // Arguments that are one text under a plain name (a save's whole data set): the text goes
  // as the body as it stands, where the message would escape it twice here and the shell
  // unescape it twice there. The text may come as its UTF-8 bytes (a save encodes its text
  // ahead, a run of records at a time), which go as they are.
  const plainName = /^[A-Za-z_][A-Za-z0-9_]*$/;
  const soleText = (args) => {
    if (args === null || typeof args !== 'object' || Array.isArray(args) || typeof args.toJSON === 'function') return null;
    const names = Object.keys(args);
    if (names.length !== 1 || !plainName.test(names[0])) return null;
    const text = args[names[0]];
    return typeof text === 'string' || text instanceof Uint8Array ? { argument: names[0], text } : null;
  };
  // In a message, a text's bytes are the text itself; bytes that are not UTF-8 are refused as
  // the shell refuses such a body.
  const strictDecoder = new TextDecoder('utf-8', { fatal: true });
  const textOfBytes = (name, value) => {
    if (!(value instanceof Uint8Array)) return value;
    try {
      return strictDecoder.decode(value);
    } catch (error) {
      throw MALFORMED;
    }
  };
  const argsText = (args) => JSON.stringify(args === undefined ? {} : args, textOfBytes);
  const send = pageChannel
    ? (fields) => inOrder(message(fields), (text) => [channelCall(text)])
    : invokeUrl
      ? (fields) => request(() => ({}), message(fields))
      : post;
  const invokeInOrder = (name, args) => {
    const sole = plainName.test(name) ? soleText(args) : null;
    if (sole === null) return send({ kind: 'invoke', name, args: argsText(args) });
    if (pageChannel) {
      const bytes = typeof sole.text === 'string' ? bytesOf(sole.text) : sole.text;
      const sendPart = (part, ready) => channelTextCall(name, sole.argument, part, ready);
      return inOrder(bytes, (ready) => (isLarge(ready) ? inParts(ready, sendPart) : [sendPart('', ready)]));
    }
    // A literal (a spread defines its members too), so no setter the page put on
    // Object.prototype sees the key.
    const headersOf = (part) => ({
      [KEY_HEADER]: KEY,
      [COMMAND_HEADER]: name,
      [ARGUMENT_HEADER]: sole.argument,
      ...(part === null ? null : { [PART_HEADER]: part }),
    });
    return request(headersOf, typeof sole.text === 'string' ? bodyOf(sole.text) : sole.text);
  };
  // A call whose arguments have no JSON form (a cycle, a BigInt) is rejected with the
  // reason as text, like every other failed call, instead of throwing at the caller.
  const settle = (call) => {
    try {
      return call();
    } catch (error) {
      return Promise.reject(reason(error));
    }
  };
  const listeners = new Map();
  let nextListener = 1;
  const isBytes = (value) => value instanceof ArrayBuffer || ArrayBuffer.isView(value);
  const bridge = {
    invoke(name, args) {
      return settle(() => {
        const called = String(name);
        if (isBytes(args)) return send({ kind: 'invoke', name: called, bytes: true });
        if (invokeUrl || pageChannel) return invokeInOrder(called, args);
        return post({ kind: 'invoke', name: called, args: argsText(args) });
      });
    },
    listen(event, handler) {
      const id = nextListener++;
      const name = String(event);
      if (!listeners.has(name)) listeners.set(name, new Map());
      listeners.get(name).set(id, handler);
      return Promise.resolve(() => {
        const forEvent = listeners.get(name);
        if (forEvent) forEvent.delete(id);
      });
    },
    checkUpdate() {
      return post({ kind: 'updater.check' }).then((update) =>
        update === null
          ? null
          : Object.freeze(Object.assign({}, update, {
              downloadAndInstall: () => post({ kind: 'updater.download_and_install', version: update.version }),
            })));
    },
    relaunch() {
      return post({ kind: 'process.relaunch' });
    },
    exit(code) {
      return settle(() => post({ kind: 'process.exit', code: Number(code) || 0 }));
    },
  };
  // Settles once every listener's returned promise has: the shell waits on it for the page's
  // save before it quits.
  Object.defineProperty(bridge, '__emit', {
    value(event, payload) {
      const forEvent = listeners.get(event);
      const pending = [];
      for (const handler of forEvent ? Array.from(forEvent.values()) : []) {
        try {
          pending.push(handler({ event, payload }));
        } catch (error) {
          setTimeout(() => { throw error; });
        }
      }
      return Promise.allSettled(pending).then(() => null);
    },
  });
  Object.defineProperty(window, '__BREVLIN__', { value: Object.freeze(bridge), enumerable: false });
)JS";
  std::string body(kBody);
  const auto replace = [&body](std::string_view placeholder, const std::string& with) {
    for (auto pos = body.find(placeholder); pos != std::string::npos; pos = body.find(placeholder, pos + with.size())) {
      body.replace(pos, placeholder.size(), with);
    }
  };
  replace("HANDLER", script_safe_json(Json(std::string(handler))));
  // Before "KEY", which they hold.
  replace("KEY_HEADER", script_safe_json(Json(kBridgeKeyHeader)));
  replace("COMMAND_HEADER", script_safe_json(Json(kBridgeCommandHeader)));
  replace("ARGUMENT_HEADER", script_safe_json(Json(kBridgeArgumentHeader)));
  replace("PART_HEADER", script_safe_json(Json(kBridgePartHeader)));
  replace("PART_BYTES", std::to_string(kBridgePartBytes));
  replace("KEY", script_safe_json(Json(std::string(key))));
  replace("INVOKE_URL", script_safe_json(Json(std::string(invoke_url))));
  replace("OUTCOME_HEADER", script_safe_json(Json(kBridgeOutcomeHeader)));
  replace("FORM_HEADER", script_safe_json(Json(kBridgeFormHeader)));
  replace("MALFORMED", script_safe_json(Json(kBridgeMalformed)));
  replace("ENCODING_HEADER", script_safe_json(Json(kBridgeEncodingHeader)));
  replace("DEFLATED", script_safe_json(Json(kDeflatedReplyEncoding)));
  replace("USE_CHANNEL", page_channel ? "true" : "false");
  replace("CHANNEL", script_safe_json(Json(kChannelGlobal)));
  return "(() => {" + body + "})();";
}

}  // namespace brevlin::shell
