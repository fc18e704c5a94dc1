package com.zarn.engine.bridge;

import java.lang.ref.Cleaner;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;

/**
 * The handler behind every proxy the engine hands to Java: each call of an
 * interface method goes to the native object the handle names, on the
 * calling thread. The native object is released once the proxy is
 * unreachable.
 */
public final class NativeProxyHandler implements InvocationHandler {
    private static final Cleaner CLEANER = Cleaner.create();

    private final long handle;

    public NativeProxyHandler(long handle) {
        this.handle = handle;
        CLEANER.register(this, () -> releaseNative(handle));
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        if (method.getDeclaringClass() == Object.class) {
            switch (method.getName()) {
                case "equals": return proxy == args[0];
                case "hashCode": return System.identityHashCode(proxy);
                default: return "native proxy " + handle;
            }
        }
        return invokeNative(handle, method.getName(), args == null ? new Object[0] : args);
    }

    private static native Object invokeNative(long handle, String method, Object[] args);

    private static native void releaseNative(long handle);
}
