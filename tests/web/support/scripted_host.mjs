// A shell stand-in whose commands answer from a table: name -> (args, calls) -> answer
// (a value, a promise, or a thrown Error whose message becomes the rejection text). Every
// call is recorded with its arguments; commands without a row answer null.
export function scriptedHost(answers = {}) {
  const calls = [];
  return {
    calls,
    answers,
    invoke(name, args) {
      const plainArgs = JSON.parse(JSON.stringify(args || {}));
      calls.push({ name, args: plainArgs });
      try {
        const answer = answers[name] ? answers[name](plainArgs, calls) : null;
        return Promise.resolve(answer).catch((e) => Promise.reject(new Error(e && e.message ? e.message : String(e))));
      } catch (e) {
        return Promise.reject(new Error(e.message));
      }
    },
    convertFileSrc: (p, protocol = 'voxloom') => protocol + '://localhost/' + encodeURIComponent(p),
    named: (name) => calls.filter((c) => c.name === name),
  };
}

// A promise with its resolve and reject at hand: a reply the test lets out when it wants.
export function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
