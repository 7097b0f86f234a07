// Three seconds after load the page tests the upload endpoint of the custom scheme, which
// can only be reached from inside the web view, and reports the outcome to the log. The
// endpoint stores the probe as a complete one-chunk upload named "selftest.txt".
//
// The endpoint is `voxloom://localhost/upload`; the shell's own conversion of the path is
// tried first. The web-view form "http://voxloom.localhost/upload" of another platform is
// not tried: here it would be an ordinary request to whatever listens on the loopback
// address.

const UPLOAD_SCHEME = 'voxloom';
const UPLOAD_FIXED_ADDRESS = 'voxloom://localhost/upload';
const UPLOAD_SELFTEST_QUERY = 'name=selftest.txt&tail=1';
const UPLOAD_SELFTEST_BODY = 'Voxloom';
const UPLOAD_SELFTEST_BODY_CHARS = 200;

export function withUploadQuery(base, query) {
  return base + (base.includes('?') ? '&' : '?') + query;
}

// The addresses to try, in order, without repeats.
export function uploadSelftestAddresses(host) {
  const addresses = [];
  const add = (address) => {
    if (typeof address === 'string' && address !== '' && !addresses.includes(address)) addresses.push(address);
  };
  if (host && typeof host.convertFileSrc === 'function') {
    for (const path of ['localhost/upload', 'upload']) {
      try {
        add(host.convertFileSrc(path, UPLOAD_SCHEME));
      } catch (e) {
        // An address the shell cannot form is skipped.
      }
    }
  }
  add(UPLOAD_FIXED_ADDRESS);
  return addresses;
}

// The first address that answers at all, with any status, ends the test.
export async function runUploadSelftest(addresses, fetchFn, diag) {
  const results = [];
  for (const base of addresses) {
    const url = withUploadQuery(base, UPLOAD_SELFTEST_QUERY);
    try {
      const response = await fetchFn(url, { method: 'POST', body: UPLOAD_SELFTEST_BODY });
      const body = await response.text();
      diag('upload-selftest-ok', { url, status: response.status, body: body.slice(0, UPLOAD_SELFTEST_BODY_CHARS) });
      return true;
    } catch (e) {
      results.push({ url, error: e && e.message ? e.message : String(e) });
    }
  }
  diag('upload-selftest-all-failed', { results });
  return false;
}
